/*
 * Sizes the refresh header as a fixed band plus a picture scaled to the header's width, and lays
 * the picture along the top.
 */
#include "PullDownHeader.h"

#include "platform/ui/views/ImageView.h"

namespace velunto::kit {

PullDownHeader::PullDownHeader(QWidget *parent)
    : RefreshControlHeader(parent),
      m_topImageView(new ui::ImageView(ui::Image::named("refresh_header_image")))
{
    m_topImageView->setObjectName(QStringLiteral("topImageView"));
    addSubview(m_topImageView);
    // At width 0 the picture is 0 high, so the header starts exactly one band tall.
    setFrame(QRectF(0, 0, 0, headerHeightForWidth(0)));
}

qreal PullDownHeader::pictureHeight(qreal width) const
{
    const QSizeF picture = m_topImageView->image().size();
    // A picture with no width gives 0. Example: 750x200 at width 375 is 100 high.
    return picture.width() > 0 ? width * picture.height() / picture.width() : 0;
}

qreal PullDownHeader::headerHeightForWidth(qreal width) const
{
    return kBandHeight + pictureHeight(width);
}

void PullDownHeader::layoutSubviews()
{
    const qreal height = pictureHeight(width());
    m_topImageView->setFrame(QRectF(0, 0, width(), height));
}

} // namespace velunto::kit

/*
 * Reuses TitledRowCell's views and gives them the settings layout: title at x 20, and arrow 10
 * points from the right edge.
 */
#include "MrvSetCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

MrvSetCell::MrvSetCell(const QString &reuseIdentifier, QWidget *parent)
    : TitledRowCell(reuseIdentifier, 16, ui::Image::named(QStringLiteral("rightArrow")), parent)
{
}

void MrvSetCell::layoutSubviews()
{
    TitledRowCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    titleLabel()->setFrame(QRectF(20, 0, 150, h));
    const QRectF arrow(w - 25, (h - 15) / 2, 15, 15);
    rightImageView()->setFrame(arrow);
    // The right text's 100-point box ends where the arrow begins, so the two never overlap.
    rightLabel()->setFrame(QRectF(arrow.left() - 100, 0, 100, h));
    // A half-point line sits on the row's bottom edge, from x 20 to the arrow's right edge.
    lineView()->setFrame(QRectF(20, h - 0.5, arrow.right() - 20, 0.5));
}

} // namespace velunto::usercentre

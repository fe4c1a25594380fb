/*
 * Lays out a TitledRowCell for one about-page row. setModel fills the title, the text and the
 * optional arrow, then asks for layout. layoutSubviews sizes the title to its text and gives the
 * text the width left before the arrow.
 */
#include "KqTalkVcCell.h"

#include "kit/widgets/HVTools.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

KqTalkVcCell::KqTalkVcCell(const QString &reuseIdentifier, QWidget *parent)
    : TitledRowCell(reuseIdentifier, 14, ui::Image(), parent)
{
}

void KqTalkVcCell::setModel(const KQTalkVcModel &model)
{
    // Kept because layoutSubviews measures the title from the model, not from the label.
    m_model = model;
    titleLabel()->setText(model.title);
    rightLabel()->setText(model.body);
    rightImageView()->setImage(model.arrowName.isEmpty() ? ui::Image() : ui::Image::named(model.arrowName));
    setNeedsLayout();
}

void KqTalkVcCell::prepareForReuse()
{
    TitledRowCell::prepareForReuse();
    rightImageView()->setImage(ui::Image());
}

void KqTalkVcCell::layoutSubviews()
{
    TitledRowCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    const QSizeF title = kit::HVTools::getLabelWidthWithText(m_model.title, titleLabel()->font(),
                                                             ui::Application::screenBounds().size());
    titleLabel()->setFrame(QRectF(10, 0, title.width(), h));
    const QRectF arrow(w - 25, (h - 15) / 2, 15, 15);
    rightImageView()->setFrame(arrow);
    const qreal left = titleLabel()->frame().right();
    // On a 375 by 50 cell with a 60-wide title, the arrow sits at x 350, y 17.5 and the text spans
    // x 70 to 350; a title reaching past the arrow leaves the text zero width.
    rightLabel()->setFrame(QRectF(left, 0, qMax<qreal>(0, arrow.left() - left), h));
    lineView()->setFrame(QRectF(10, h - 0.5, w, 0.5));
}

} // namespace velunto::usercentre

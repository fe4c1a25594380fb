/*
 * Places a picture, a title and a hint for a page of a given size and returns them unparented, so
 * the caller adds the views to the page.
 */
#include "NoticeBlock.h"

#include "kit/widgets/Palette.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

namespace {

ui::Label *noticeLine(const QRectF &frame, const QString &text, qreal fontSize, const QColor &color)
{
    auto *label = new ui::Label(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

NoticeBlock NoticeBlock::make(const QSizeF &size, const QString &pictureName, const QString &title,
                              const QString &hint)
{
    const qreal w = size.width();
    NoticeBlock block;
    block.picture = new ui::ImageView(ui::Image::named(pictureName));
    // For a 400 × 800 page, the picture is (100, 200, 200, 200), with its bottom at 400. The title
    // then sits at y 410 and the hint at y 440.
    block.picture->setFrame(QRectF(w / 4, size.height() / 2 - w / 2, w / 2, w / 2));
    const qreal y = block.picture->frame().bottom() + 10;
    block.title = noticeLine(QRectF(0, y, w, 30), title, 17, kit::palette::textDark());
    block.hint = noticeLine(QRectF(0, y + 30, w, 30), hint, 14, kit::palette::textLight());
    return block;
}

QList<QWidget *> NoticeBlock::views() const
{
    return {picture, title, hint};
}

} // namespace velunto::usercentre

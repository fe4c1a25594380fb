/*
 * Shows one Image: imageRect places the picture in the bounds by the content mode, and drawContent
 * draws it there, clipped to the bounds. Setting the picture or the mode only repaints.
 */
#include "ImageView.h"

#include <QPainter>

namespace velunto::ui {

ImageView::ImageView(QWidget *parent) : View(parent)
{
    // Taps pass through a picture to the views behind it unless it is made interactive.
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const QRectF &frame, QWidget *parent) : ImageView(parent)
{
    setFrame(frame);
}

// The frame takes the picture's size at the origin, so a null picture gives a 0 x 0 frame.
ImageView::ImageView(const Image &image, QWidget *parent)
    : ImageView(QRectF(QPointF(0, 0), image.size()), parent)
{
    m_image = image;
}

void ImageView::setImage(const Image &image)
{
    m_image = image;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

QRectF ImageView::imageRect() const
{
    const QRectF box = bounds();
    const QSizeF natural = m_image.size();
    // A picture with no area gets an empty rect, which Image::draw skips.
    if (natural.isEmpty())
        return QRectF();
    QSizeF size = box.size();
    switch (m_contentMode) {
    case ContentMode::ScaleToFill:
        return box;
    // In a 100 x 50 box, a 40 x 40 picture fits at 50 x 50 (x 25) and fills at 100 x 100 (y -25,
    // cut off by the clip).
    case ContentMode::ScaleAspectFit:
        size = natural.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    case ContentMode::ScaleAspectFill:
        size = natural.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case ContentMode::Center:
        size = natural;
        break;
    }
    QRectF placed(QPointF(0, 0), size);
    placed.moveCenter(box.center());
    return placed;
}

void ImageView::drawContent(QPainter &painter)
{
    painter.setClipRect(bounds());
    m_image.draw(painter, imageRect());
}

} // namespace velunto::ui

#include "CircleTapImageView.h"

#include <QMouseEvent>

namespace velunto::circles {

CircleTapImageView::CircleTapImageView(QWidget *parent) : ui::ImageView(parent)
{
    setContentMode(ContentMode::ScaleAspectFill);
    setClipsToBounds(true);
    setUserInteractionEnabled(true);
}

void CircleTapImageView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CircleTapImageView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped && m_tapAction)
        m_tapAction(this);
}

} // namespace velunto::circles

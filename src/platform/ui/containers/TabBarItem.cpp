/*
 * Holds what one tab shows. Each setter stores its value and then emits changed(), so whatever
 * draws the tab bar can redraw. No setter compares with the old value, so setting the same value
 * again still emits changed().
 */
#include "TabBarItem.h"

namespace velunto::ui {

TabBarItem::TabBarItem(QObject *parent) : QObject(parent) {}

TabBarItem::TabBarItem(const QString &title, const Image &image, const Image &selectedImage, QObject *parent)
    : QObject(parent), m_title(title), m_image(image), m_selectedImage(selectedImage)
{
}

void TabBarItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void TabBarItem::setImage(const Image &image)
{
    m_image = image;
    emit changed();
}

void TabBarItem::setSelectedImage(const Image &image)
{
    m_selectedImage = image;
    emit changed();
}

void TabBarItem::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    // Records that a font was chosen here, because the stored font on its own cannot tell an unset
    // font from one that equals the default.
    m_hasTitleFont = true;
    emit changed();
}

void TabBarItem::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    emit changed();
}

void TabBarItem::setSelectedTitleColor(const QColor &color)
{
    m_selectedTitleColor = color;
    emit changed();
}

void TabBarItem::setTitlePositionAdjustment(const QPointF &offset)
{
    m_titleOffset = offset;
    emit changed();
}

} // namespace velunto::ui

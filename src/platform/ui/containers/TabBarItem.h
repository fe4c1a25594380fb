#pragma once

#include "platform/ui/views/Image.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QString>

namespace velunto::ui {

// What a tab shows in the tab bar: a title and two pictures (normal and selected), drawn in their own
// colours. Title font, colours and offset fall back to the tab bar's when not set here.
class TabBarItem : public QObject
{
    Q_OBJECT
public:
    explicit TabBarItem(QObject *parent = nullptr);
    TabBarItem(const QString &title, const Image &image, const Image &selectedImage,
               QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    Image image() const { return m_image; }
    void setImage(const Image &image);
    // The selected picture; the normal one when none is set.
    Image selectedImage() const { return m_selectedImage.isNull() ? m_image : m_selectedImage; }
    void setSelectedImage(const Image &image);

    QFont titleFont() const { return m_titleFont; }
    bool hasTitleFont() const { return m_hasTitleFont; }
    void setTitleFont(const QFont &font);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    QColor selectedTitleColor() const { return m_selectedTitleColor; }
    void setSelectedTitleColor(const QColor &color);
    // Moves the title from its place (negative y: up).
    QPointF titlePositionAdjustment() const { return m_titleOffset; }
    void setTitlePositionAdjustment(const QPointF &offset);

signals:
    void changed();

private:
    QString m_title;
    Image m_image;
    Image m_selectedImage;
    QFont m_titleFont;
    bool m_hasTitleFont = false;
    QColor m_titleColor;
    QColor m_selectedTitleColor;
    QPointF m_titleOffset;
};

} // namespace velunto::ui

#pragma once

#include "platform/ui/views/View.h"

#include <QFont>
#include <QList>
#include <QPointer>

namespace velunto::ui {

class TabBarButton;
class TabBarItem;

// The bar of tabs at the bottom of a tab bar controller, 49 points high: one button per item in equal
// slots. Views added to it (a badge dot) stay above the buttons. A tap only reports the index; the
// controller decides the selection.
class TabBar : public View
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 49;

    explicit TabBar(QWidget *parent = nullptr);

    void setItems(const QList<TabBarItem *> &items);
    QList<TabBarItem *> items() const;
    TabBarButton *buttonAt(int index) const;
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

    // The look of titles whose item sets none; the tint colour is the selected title's.
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    void setBarTintColor(const QColor &color) { setBackgroundColor(color); }

signals:
    void itemTapped(int index);

protected:
    void layoutSubviews() override;
    void drawContent(QPainter &painter) override;

private:
    QList<TabBarButton *> m_buttons;
    int m_selectedIndex = -1;
    QFont m_titleFont;
    QColor m_titleColor;
    QColor m_tintColor;
};

} // namespace velunto::ui

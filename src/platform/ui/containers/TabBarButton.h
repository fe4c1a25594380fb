#pragma once

#include "platform/ui/views/View.h"

#include <QPointer>

namespace velunto::ui {

class TabBar;
class TabBarItem;

// One tab's place in the tab bar: its picture above its title, in the selected or normal look.
class TabBarButton : public View
{
    Q_OBJECT
public:
    TabBarButton(TabBarItem *item, TabBar *bar);

    TabBarItem *item() const { return m_item; }
    QString title() const;
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void tapped();

protected:
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<TabBarItem> m_item;
    TabBar *m_bar;
    bool m_selected = false;
    bool m_pressed = false;
};

} // namespace velunto::ui

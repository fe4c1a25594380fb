/*
 * Keeps one TabBarButton per item, lays the buttons out in equal slots across the bar's width and
 * paints a hairline along its top edge. Selection is only pushed down to the buttons, and taps
 * come back up as itemTapped with the button's position.
 */
#include "TabBar.h"

#include "platform/ui/containers/TabBarButton.h"
#include "platform/ui/containers/TabBarItem.h"

#include <QApplication>
#include <QPainter>

namespace velunto::ui {

namespace {
const QColor kHairlineColor(178, 178, 178);
const QColor kDefaultTitleColor(146, 146, 146);
const QColor kDefaultTintColor(0, 122, 255);
constexpr qreal kDefaultTitleSize = 10;
} // namespace

TabBar::TabBar(QWidget *parent)
    : View(parent), m_titleFont(QApplication::font()), m_titleColor(kDefaultTitleColor),
      m_tintColor(kDefaultTintColor)
{
    setObjectName(QStringLiteral("tabBar"));
    setBackgroundColor(Qt::white);
    m_titleFont.setPixelSize(int(kDefaultTitleSize));
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // A tap on a button may be what rebuilt the items: the old buttons go once it has returned.
    for (TabBarButton *button : std::as_const(m_buttons)) {
        // hide takes the old button off screen and out of touch at once; only its deletion waits.
        // The lambda below captures the position, so itemTapped reports a slot index.
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new TabBarButton(items[i], this);
        button->setObjectName(QStringLiteral("tabBarButton%1").arg(i));
        connect(button, &TabBarButton::tapped, this, [this, i] { emit itemTapped(i); });
        // Below any view added to the bar.
        button->lower();
        button->show();
        m_buttons.append(button);
    }
    // A selection beyond the new buttons is dropped: index 3 with two items becomes -1, and every
    // button shows unselected.
    if (m_selectedIndex >= m_buttons.size())
        m_selectedIndex = -1;
    setSelectedIndex(m_selectedIndex);
    layoutSubviews();
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> items;
    for (TabBarButton *button : m_buttons)
        items.append(button->item());
    return items;
}

TabBarButton *TabBar::buttonAt(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

// Not range-checked: -1 or any index without a button leaves every button unselected.
void TabBar::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelected(i == index);
}

void TabBar::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    update();
}

void TabBar::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void TabBar::setTintColor(const QColor &color)
{
    m_tintColor = color;
    update();
}

void TabBar::layoutSubviews()
{
    if (m_buttons.isEmpty())
        return;
    // A 375-point bar with four buttons gives slots 93.75 wide at x = 0, 93.75, 187.5 and 281.25.
    const qreal slot = width() / qreal(m_buttons.size());
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame(QRectF(i * slot, 0, slot, height()));
}

void TabBar::drawContent(QPainter &painter)
{
    painter.fillRect(QRectF(0, 0, width(), 0.5), kHairlineColor);
}

} // namespace velunto::ui

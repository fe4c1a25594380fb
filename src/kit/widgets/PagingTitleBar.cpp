/*
 * Builds a scrollable row of title buttons above a horizontally paged body and keeps the two in
 * step. The constructor adds both scroll views to the content and makes this object the body's
 * delegate. A title tap scrolls the body with animation. When the body stops, by deceleration or
 * at the end of that animation, bodyDidStop works out the page from the offset, reselects the
 * titles, glides the underline with the shared EasedAnimation and scrolls the bar so the chosen
 * title is visible, then runs the page callback. tearDown stops the animation and detaches the
 * delegate before removing the views.
 */
#include "PagingTitleBar.h"

#include "EasedAnimation.h"
#include "KQButton.h"
#include "Palette.h"
#include "kit/screens/ScreenMetrics.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"

namespace velunto::kit {

PagingTitleBar::PagingTitleBar(ui::View *content, const Look &look, QObject *parent)
    : QObject(parent), m_count(int(look.titles.size())), m_lineAnimation(new EasedAnimation(this))
{
    const qreal w = screenWidth();
    const qreal b = look.buttonWidth;
    m_titleScrollView = new KQScrollView(QRectF(0, 0, w, kHeight));
    m_titleScrollView->setObjectName(QStringLiteral("titleScrollView"));
    m_titleScrollView->setBackgroundColor(Qt::white);
    m_titleScrollView->setShowsHorizontalScrollIndicator(false);
    m_titleScrollView->setShowsVerticalScrollIndicator(false);
    m_titleScrollView->setBounces(false);
    content->addSubview(m_titleScrollView);

    for (int i = 0; i < m_count; ++i) {
        // Buttons sit at x = 2 + i * (b + 5), so with b = 80 the third title (i = 2) starts at
        // 172. Each is 42 tall, which leaves the bottom of the 44-point bar for the hairline at y
        // = 43.
        ui::Button *button = KQButton::buttonFrame(QRectF(2 + i * (b + 5), 0, b, 42), look.titles.at(i),
                                                   palette::textDark(), ui::Font::systemFont(look.fontSize));
        button->setTitleColor(palette::red(), ui::Button::Selected);
        const int tag = kTitleButtonTag + i;
        button->setTag(tag);
        button->setObjectName(QStringLiteral("titleButton%1").arg(i));
        button->addTarget(this, [this, tag](ui::Button *) { titleBtnClick(tag); });
        button->setSelected(i == 0);
        m_titleScrollView->addMySubView(button);
    }
    // The content size read after the loop is widened by 5, which leaves a right margin after the
    // last button.
    const QSizeF grown = m_titleScrollView->contentSize();
    m_titleScrollView->setViewContentSize(QSizeF(grown.width() + 5, grown.height()));

    // The hairline spans the content or the bar, whichever is wider, so it crosses the whole bar
    // even when there are only a few titles.
    auto *hairline = new ui::View(
        QRectF(0, 43, qMax(m_titleScrollView->contentSize().width(), m_titleScrollView->width()), 1));
    hairline->setBackgroundColor(palette::paleGrey());
    m_titleScrollView->addSubview(hairline);
    // The underline starts under the first title, matching the selection of button 0 in the loop.
    m_bottomLine = new ui::View(QRectF(2, 40, b, 4));
    m_bottomLine->setObjectName(look.lineName);
    m_bottomLine->setBackgroundColor(palette::red());
    m_titleScrollView->addSubview(m_bottomLine);

    // The body fills the rest of the content under the bar; paging snaps it to multiples of its
    // width.
    m_bodyScrollView = new KQScrollView(QRectF(0, kHeight, w, content->height() - kHeight));
    m_bodyScrollView->setObjectName(QStringLiteral("bodyScrollView"));
    m_bodyScrollView->setPagingEnabled(true);
    m_bodyScrollView->setShowsHorizontalScrollIndicator(false);
    m_bodyScrollView->setShowsVerticalScrollIndicator(false);
    m_bodyScrollView->setBounces(false);
    // Only the body reports to this object, and the delegate methods still check which view is
    // calling.
    m_bodyScrollView->setDelegate(this);
    content->addSubview(m_bodyScrollView);
}

ui::Button *PagingTitleBar::titleButton(int index) const
{
    // Buttons are found by tag inside the bar. The result is nullptr when the bar is gone, when no
    // view has that tag, or when the view is not a Button.
    return m_titleScrollView
               ? qobject_cast<ui::Button *>(m_titleScrollView->viewWithTag(kTitleButtonTag + index))
               : nullptr;
}

int PagingTitleBar::currentPage() const
{
    // A zero width would divide by zero, so page 0 is reported instead.
    if (!m_bodyScrollView || m_bodyScrollView->width() <= 0)
        return 0;
    // Truncates: with a 375-wide body, offset 750 gives page 2, while an offset of 740 still gives
    // page 1.
    return int(m_bodyScrollView->contentOffset().x() / m_bodyScrollView->width());
}

ui::TableView *PagingTitleBar::addPageTable(int index, const QColor &background, int tag)
{
    // Pages are placed at multiples of the screen width, which matches the body because the
    // constructor makes it screen-wide.
    auto *table = new ui::TableView(
        QRectF(index * screenWidth(), 0, m_bodyScrollView->width(), m_bodyScrollView->height()),
        ui::TableView::Style::Plain);
    table->setObjectName(QStringLiteral("table%1").arg(index));
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(background);
    table->setTag(tag);
    m_bodyScrollView->addMySubView(table);
    return table;
}

void PagingTitleBar::titleBtnClick(int tag)
{
    if (m_bodyScrollView)
        m_bodyScrollView->setContentOffset(QPointF((tag - kTitleButtonTag) * m_bodyScrollView->width(), 0),
                                           true);
}

void PagingTitleBar::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    if (scrollView == m_bodyScrollView)
        bodyDidStop();
}

void PagingTitleBar::scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView)
{
    // An animated scroll, such as one a title tap starts, ends here rather than in deceleration;
    // both routes share the same update.
    scrollViewDidEndDecelerating(scrollView);
}

void PagingTitleBar::bodyDidStop()
{
    if (!m_bodyScrollView || m_bodyScrollView->width() <= 0 || !m_titleScrollView)
        return;
    const int p = currentPage();
    for (int i = 0; i < m_count; ++i) {
        if (ui::Button *button = titleButton(i))
            button->setSelected(i == p);
    }
    ui::View *selected = titleButton(p);
    if (selected && m_bottomLine) {
        const QRectF line = m_bottomLine->frame();
        const QRectF target(selected->x(), line.y(), selected->width(), line.height());
        moveBottomLine(target);
        const qreal offsetX = m_titleScrollView->contentOffset().x();
        const qreal barWidth = m_titleScrollView->width();
        // The bar scrolls only when the chosen title is cut off: either to the title's left edge
        // less 5, or far enough that its right edge shows with 5 to spare. For example, with a
        // 375-wide bar at offset 0 and a title from 342 to 422, the offset becomes 422 - 375 + 5 =
        // 52.
        if (offsetX > target.x())
            m_titleScrollView->setContentOffset(QPointF(target.x() - 5, 0), true);
        else if (target.right() > offsetX + barWidth)
            m_titleScrollView->setContentOffset(QPointF(target.right() - barWidth + 5, 0), true);
    }
    if (m_pageShown)
        m_pageShown(p);
}

void PagingTitleBar::moveBottomLine(const QRectF &target)
{
    const QRectF start = m_bottomLine->frame();
    // Start and target are captured by value, so each step moves x and width linearly by k from
    // where the line was when this move began; y and height stay fixed.
    m_lineAnimation->start(kLineMoveMs, [this, start, target](qreal k) {
        // The QPointer turns null if the line is destroyed, so a late animation step then does
        // nothing.
        if (m_bottomLine)
            m_bottomLine->setFrame(QRectF(start.x() + (target.x() - start.x()) * k, start.y(),
                                          start.width() + (target.width() - start.width()) * k,
                                          start.height()));
    });
}

void PagingTitleBar::tearDown()
{
    // Stopping first keeps animation steps from touching the line after removal. Clearing the
    // delegate keeps the body from calling back into this object.
    m_lineAnimation->stop();
    if (m_titleScrollView)
        m_titleScrollView->removeFromSuperview();
    if (m_bodyScrollView) {
        m_bodyScrollView->setDelegate(nullptr);
        m_bodyScrollView->removeFromSuperview();
    }
}

} // namespace velunto::kit

/*
 * Shows a black, horizontally paged picture browser with one OneImageScrollView per model side by
 * side in a paging scroll view, and a white "n/total" counter at the bottom. Pages are built on
 * the first layout after models are set. Only the current page and its two neighbours are filled:
 * when the browser opens, when setCurrentNum jumps, and when a swipe comes to rest. An app-wide
 * event filter watches mouse events for a left-button tap inside the browser, and that tap removes
 * it from its superview.
 */
#include "ShowBigView.h"

#include "OneImageScrollView.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtMath>
#include <utility>

namespace velunto::kit {

ShowBigView::ShowBigView(const QRectF &frame, QWidget *parent) : ui::View(frame, parent)
{
    setObjectName(QStringLiteral("ShowBigView"));
    // Presses land on the views inside; the browser watches them all to see a tap.
    qApp->installEventFilter(this);
}

ShowBigView::~ShowBigView()
{
    // Detaches the pager's delegate so no scroll callback arrives while this view is destroyed.
    if (m_bodyScrollView)
        m_bodyScrollView->setDelegate(nullptr);
}

void ShowBigView::setCurrentNum(int currentNum)
{
    // The number is stored even when it names no page yet, so a value set before the first layout
    // is used when the pages are made. Only a valid, different number scrolls and fills at once.
    const bool moves = currentNum != m_currentNum && isPageNumber(currentNum);
    m_currentNum = currentNum;
    if (!moves)
        return;
    // Example: on a 375-wide pager, page 3 sits at offset x 1125.
    bodyScrollView()->setContentOffset(QPointF(bodyScrollView()->width() * currentNum, 0));
    loadBodyDataWithNum(currentNum);
}

void ShowBigView::setModels(const QList<ShowBigViewModel> &models)
{
    m_models = models;
    // Old pages drop their self-delegation and leave the pager. The emptied list makes the next
    // layout build pages for the new models.
    for (OneImageScrollView *page : std::as_const(m_bodyViews)) {
        page->setDelegate(nullptr);
        page->removeFromSuperview();
    }
    m_bodyViews.clear();
    setNeedsLayout();
}

ui::ScrollView *ShowBigView::bodyScrollView()
{
    if (!m_bodyScrollView) {
        m_bodyScrollView = new ui::ScrollView(bounds());
        m_bodyScrollView->setObjectName(QStringLiteral("bodyScrollView"));
        // Paging makes each swipe settle on a multiple of the pager's width, which is one picture.
        m_bodyScrollView->setPagingEnabled(true);
        m_bodyScrollView->setShowsHorizontalScrollIndicator(false);
        m_bodyScrollView->setShowsVerticalScrollIndicator(false);
        m_bodyScrollView->setDelegate(this);
        addSubview(m_bodyScrollView);
    }
    return m_bodyScrollView;
}

ui::Label *ShowBigView::btmLabel()
{
    if (!m_btmLabel) {
        m_btmLabel = new ui::Label;
        m_btmLabel->setObjectName(QStringLiteral("btmLabel"));
        m_btmLabel->setTextColor(Qt::white);
        m_btmLabel->setTextAlignment(Qt::AlignHCenter);
        m_btmLabel->setFont(ui::Font::systemFont(kCounterFontSize));
        addSubview(m_btmLabel);
    }
    return m_btmLabel;
}

void ShowBigView::layoutSubviews()
{
    setBackgroundColor(Qt::black);
    ui::ScrollView *pager = bodyScrollView();
    pager->setFrame(bounds());
    // Pages are built once per set of models, on the first layout that has models and no pages.
    if (!m_models.isEmpty() && m_bodyViews.isEmpty()) {
        for (qsizetype i = 0; i < m_models.size(); ++i) {
            auto *page =
                new OneImageScrollView(QRectF(i * pager->width(), 0, pager->width(), pager->height()));
            page->setObjectName(QStringLiteral("page%1").arg(i));
            pager->addSubview(page);
            m_bodyViews << page;
        }
        // Example: 5 pictures on a 375-wide view give a content width of 1875.
        pager->setContentSize(QSizeF(m_models.size() * width(), height()));
        // A first page that names no picture is ignored: the browser opens on the first one.
        if (!isPageNumber(m_currentNum))
            m_currentNum = 0;
        pager->setContentOffset(QPointF(width() * m_currentNum, 0));
        loadBodyDataWithNum(m_currentNum);
    }
    btmLabel()->setFrame(QRectF(0, height() - kCounterBottomOffset, width(), kCounterHeight));
}

bool ShowBigView::isPageNumber(int num) const
{
    // A number must index both lists, because the pages can lag behind the models until the next
    // layout.
    return num >= 0 && num < m_bodyViews.size() && num < m_models.size();
}

void ShowBigView::loadBodyDataWithNum(int num)
{
    if (!isPageNumber(num))
        return;
    // The counter is one-based, so the third of five pictures reads 3/5.
    btmLabel()->setText(QStringLiteral("%1/%2").arg(m_currentNum + 1).arg(m_models.size()));
    // Raised again on each move so it stays above the pager.
    bringSubviewToFront(btmLabel());
    // Neighbours are filled too, so a swipe lands on a page already set or loading.
    fillPage(num);
    if (num > 0)
        fillPage(num - 1);
    if (isPageNumber(num + 1))
        fillPage(num + 1);
}

void ShowBigView::fillPage(int num)
{
    const ShowBigViewModel &model = m_models.at(num);
    OneImageScrollView *page = m_bodyViews.at(num);
    // A model's own big picture wins over its address, and a model with neither leaves the page
    // untouched. Repeat fills do nothing, because the page ignores a second picture or a load
    // already under way.
    if (!model.bigImage().isNull())
        page->setImage(model.bigImage());
    else if (!model.bigImgUrlStr().isEmpty())
        page->loadImage(model.bigImgUrlStr(), model.smallImage());
}

void ShowBigView::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    pagerDidStop(scrollView);
}

void ShowBigView::scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView)
{
    pagerDidStop(scrollView);
}

void ShowBigView::pagerDidStop(ui::ScrollView *scrollView)
{
    // Only the pager's own stops count, and a zero width would divide by zero.
    if (scrollView != m_bodyScrollView || scrollView->width() <= 0)
        return;
    // Example: offset 760 on a 375-wide pager is page 2.
    m_currentNum = qFloor(scrollView->contentOffset().x() / scrollView->width());
    loadBodyDataWithNum(m_currentNum);
}

bool ShowBigView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only presses, moves and releases are looked at. Every path returns false, so the pages still
    // get each event to scroll and zoom.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only events on this view or a widget inside it count, and only while the browser is visible.
    if (!widget || !isVisible() || (widget != this && !isAncestorOf(widget)))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A press that the view under it passes on reaches its parents too: the first one starts the tap.
    if (type == QEvent::MouseButtonPress) {
        // A second press while tracking, or a press of another button, does not restart the tap.
        if (!m_tapTracking && mouse->button() == Qt::LeftButton) {
            m_tapTracking = true;
            m_tapMoved = false;
            m_tapStart = mouse->globalPosition();
        }
    } else if (type == QEvent::MouseMove) {
        const QPointF moved = mouse->globalPosition() - m_tapStart;
        // Moving past the touch slop on either axis turns the press into a drag, such as a swipe
        // between pages.
        if (m_tapTracking && qMax(qAbs(moved.x()), qAbs(moved.y())) > ui::ScrollView::kTouchSlop)
            m_tapMoved = true;
    } else if (m_tapTracking) {
        // Any release ends tracking. Only a press that never moved past the slop closes the
        // browser.
        m_tapTracking = false;
        if (!m_tapMoved)
            removeFromSuperview();
    }
    return false;
}

} // namespace velunto::kit

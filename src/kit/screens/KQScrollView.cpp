/*
 * A content scroll view that shrinks its bottom inset's share of the keyboard, sizes its content
 * from its subviews' frames and drops keyboard focus on a tap. m_lastContentSize is the running
 * size that addMySubView grows, autoSetContentSize grows from, and setViewContentSize overwrites.
 */
#include "KQScrollView.h"

#include "platform/foundation/NotificationCenter.h"

#include <QVariantMap>
#include <algorithm>

namespace velunto::kit {

KQScrollView::KQScrollView(QWidget *parent) : ui::ScrollView(parent) {}

KQScrollView::KQScrollView(const QRectF &frame, QWidget *parent) : ui::ScrollView(frame, parent) {}

void KQScrollView::setIsAutoSetInset(bool isAutoSetInset)
{
    m_isAutoSetInset = isAutoSetInset;
    // Both observations end first, so repeated calls never register twice, and false leaves none.
    m_keyboardShowObservation.reset();
    m_keyboardHideObservation.reset();
    if (!isAutoSetInset)
        return;
    auto &center = foundation::NotificationCenter::defaultCenter();
    m_keyboardShowObservation =
        center.addObserver(foundation::kKeyboardWillShowNotification,
                           [this](const QVariantMap &userInfo) { keyboardWillShow(userInfo); });
    m_keyboardHideObservation = center.addObserver(foundation::kKeyboardWillHideNotification,
                                                   [this](const QVariantMap &) { keyboardWillHide(); });
}

void KQScrollView::keyboardWillShow(const QVariantMap &userInfo)
{
    const qreal keyboardHeight = userInfo.value(QStringLiteral("height")).toReal();
    // Example: keyboard 258 and btmHeight 49 give a bottom inset of 209; a keyboard no taller than
    // btmHeight leaves the inset unchanged.
    if (keyboardHeight > m_btmHeight)
        setContentInset(QMarginsF(0, 0, 0, keyboardHeight - m_btmHeight));
}

void KQScrollView::keyboardWillHide()
{
    // Hiding zeroes every inset, not only the bottom one.
    setContentInset(QMarginsF());
}

void KQScrollView::addMySubView(QWidget *view)
{
    if (!view)
        return;
    addSubview(view);
    // Only the new view can reach further than the size the subviews were last measured at: adding many
    // views stays linear in their number. autoSetContentSize measures them all again.
    const auto *asView = qobject_cast<const ui::View *>(view);
    // ui::View frames are used where available, plain widgets' geometry otherwise.
    const QRectF frame = asView ? asView->frame() : QRectF(view->geometry());
    // Example: last size 320×400 and a new view reaching right 300, bottom 520 give 320×520.
    m_lastContentSize = QSizeF(std::max(m_lastContentSize.width(), frame.right()),
                               std::max(m_lastContentSize.height(), frame.bottom()));
    setContentSize(m_lastContentSize);
}

void KQScrollView::setViewContentSize(const QSizeF &size)
{
    m_lastContentSize = size;
    setContentSize(size);
}

void KQScrollView::autoSetContentSize()
{
    // Starting from the last size is what keeps the content from ever shrinking here.
    qreal right = m_lastContentSize.width();
    qreal bottom = m_lastContentSize.height();
    // Only direct children of the content view are measured; views nested deeper do not count.
    for (const QWidget *subview : contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const auto *view = qobject_cast<const ui::View *>(subview);
        const QRectF frame = view ? view->frame() : QRectF(subview->geometry());
        right = std::max(right, frame.right());
        bottom = std::max(bottom, frame.bottom());
    }
    m_lastContentSize = QSizeF(right, bottom);
    setContentSize(m_lastContentSize);
}

void KQScrollView::resignSubViews()
{
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (widget->hasFocus())
            widget->clearFocus();
    }
}

void KQScrollView::touchesBegan(const QPointF &point)
{
    m_myTouchPoint = point;
}

void KQScrollView::touchesEnded(const QPointF &point)
{
    const QPointF moved = point - m_myTouchPoint;
    // Example: a move of (3,4) gives 25, under 30, so it is a tap; (4,4) gives 32, so it is not.
    if (moved.x() * moved.x() + moved.y() * moved.y() < kTapDistanceSquared)
        resignSubViews();
}

} // namespace velunto::kit

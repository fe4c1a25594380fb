#pragma once

#include "platform/foundation/NotificationObservation.h"
#include "platform/ui/scrolling/ScrollView.h"

#include <QPointF>
#include <QSizeF>

namespace velunto::kit {

// The content scroll view of every screen (and the pager of a few). While it follows the keyboard, its
// bottom inset makes room for the keyboard less `btmHeight`; a tap on it (a touch that moves less than
// about 5.5 points) takes the keyboard away. Its content size can follow its subviews, growing only.
class KQScrollView : public ui::ScrollView
{
    Q_OBJECT
public:
    // A touch whose begin and end lie closer than this (points squared) is a tap.
    static constexpr qreal kTapDistanceSquared = 30;

    explicit KQScrollView(QWidget *parent = nullptr);
    explicit KQScrollView(const QRectF &frame, QWidget *parent = nullptr);

    // Follows the keyboard's will-show and will-hide notices while set (and never once destruction began).
    bool isAutoSetInset() const { return m_isAutoSetInset; }
    void setIsAutoSetInset(bool isAutoSetInset);
    // The part of the keyboard's height that the bottom inset ignores (a bar that the keyboard covers).
    qreal btmHeight() const { return m_btmHeight; }
    void setBtmHeight(qreal btmHeight) { m_btmHeight = btmHeight; }

    // Adds `view` to the content, then grows the content size to hold it (the other subviews are measured
    // again by autoSetContentSize, as at the screen's first appearance).
    void addMySubView(QWidget *view);
    // Sets the content size, smaller or larger; later automatic sizing grows from here.
    void setViewContentSize(const QSizeF &size);
    // Grows the content size to the right and bottom edges of the subviews; it never shrinks here.
    void autoSetContentSize();
    QSizeF lastContentSize() const { return m_lastContentSize; }

    // Takes the keyboard focus from every view inside.
    void resignSubViews();

protected:
    void touchesBegan(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;

private:
    void keyboardWillShow(const QVariantMap &userInfo);
    void keyboardWillHide();

    QSizeF m_lastContentSize;
    QPointF m_myTouchPoint;
    bool m_isAutoSetInset = false;
    qreal m_btmHeight = 0;
    // Ended by this class's destructor, before the scroll view and its subviews go.
    foundation::NotificationObservation m_keyboardShowObservation;
    foundation::NotificationObservation m_keyboardHideObservation;
};

} // namespace velunto::kit

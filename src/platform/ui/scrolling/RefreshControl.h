#pragma once

#include "platform/ui/views/View.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace velunto::ui {

class ScrollView;

// The common part of a pull-to-refresh header and a pull-up footer: the state, the refreshing callback
// (a block, or an action on a target), and the watching of the scroll view it is attached to (offset
// changes, the start and the end of a drag, a change of size).
//
// A refresh starts when the user releases the control past its trigger or when code calls
// beginRefreshing() (or setState(State::Refreshing)); the callback runs once the control has moved into
// view. endRefreshing() takes it back to idle.
class RefreshControl : public View
{
    Q_OBJECT
public:
    enum class State { Idle = 1, Pulling = 2, Refreshing = 3 };
    using RefreshingBlock = std::function<void()>;

    // How long the control takes to move into view when a refresh starts, and out of it when it ends.
    static constexpr int kBeginAnimationMs = 250;
    static constexpr int kEndAnimationMs = 400;

    ~RefreshControl() override;

    // The scroll view the control is attached to, or none.
    ScrollView *scrollView() const;

    State state() const { return m_state; }
    // Moves the control to `state`; nothing when it is there already. Subclasses add what each change
    // shows and call this first.
    virtual void setState(State state);
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing() { setState(State::Refreshing); }
    void endRefreshing() { setState(State::Idle); }

    void setRefreshingBlock(RefreshingBlock block);
    // Calls `action` on `target` when a refresh starts, as long as the target lives.
    template <typename Target> void setRefreshingTarget(Target *target, void (Target::*action)())
    {
        QPointer<QObject> weakTarget(target);
        setRefreshingBlock([weakTarget, target, action] {
            if (weakTarget)
                (target->*action)();
        });
    }

protected:
    // `insetEdge`: the edge of the scroll view's content inset that the control moves while it refreshes.
    explicit RefreshControl(Qt::Edge insetEdge, QWidget *parent = nullptr);

    // The inset of the control's edge that an animation of ours is heading for, while it runs.
    std::optional<qreal> insetTarget() const { return m_insetTarget; }
    // Animates the control's edge of the content inset to `inset` (and the content offset's y to `offsetY`,
    // when given). `landed` runs once it got there, unless another animation of ours took over meanwhile or
    // the control is gone.
    void animateInset(qreal inset, int durationMs, std::optional<qreal> offsetY,
                      std::function<void()> landed);

    // Starts watching `scrollView` (after a previous one is left).
    void observe(ScrollView *scrollView);
    // Runs the refreshing callback `delayMs` from now, if the control is then still refreshing.
    void scheduleRefreshingCallback(int delayMs);

    virtual void scrollViewDidScroll() {}
    // A drag stops the scroll view's animations: the inset of ours that was under way is taken at once.
    virtual void scrollViewWillBeginDragging();
    // Released past the trigger: the refresh starts.
    virtual void scrollViewDidEndDragging();
    // The scroll view or its content view changed size.
    virtual void scrollViewDidResize() {}
    // The wheel brought the content to its bottom end.
    virtual void scrollViewDidScrollToBottomByWheel() {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const Qt::Edge m_insetEdge;
    std::optional<qreal> m_insetTarget;
    QPointer<ScrollView> m_scrollView;
    QList<QMetaObject::Connection> m_connections;
    State m_state = State::Idle;
    RefreshingBlock m_refreshingBlock;
    quint64 m_refreshGeneration = 0;
};

} // namespace velunto::ui

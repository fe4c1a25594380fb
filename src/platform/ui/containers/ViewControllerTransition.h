#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <vector>

namespace velunto::foundation {
class Timer;
}

namespace velunto::ui {

// Slides views between frames over a fixed time on the current Clock, then runs a completion. A view that
// is destroyed on the way is skipped; destroying the transition drops the completion. Unanimated, it
// places the views and completes at once.
class ViewControllerTransition : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 350;

    explicit ViewControllerTransition(QObject *parent = nullptr);
    ~ViewControllerTransition() override;

    void addMove(QWidget *view, const QRectF &from, const QRectF &to);
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }

    void start(bool animated);
    // Puts every view at its end and completes now.
    void finish();
    bool isRunning() const { return m_running; }
    // Running and moved on screen for at least one frame: a transition started in the current turn of the
    // event loop is running but not yet under way.
    bool isUnderWay() const { return m_running && m_framesShown > 0; }
    // The transitions of the whole app that are moving views now; 0 once every screen has come to rest.
    static int runningCount() { return s_runningCount; }
    // The time a move takes; kDurationMs unless set before start().
    void setDurationMs(int ms) { m_durationMs = qMax(1, ms); }
    int durationMs() const { return m_durationMs; }

private:
    struct Move
    {
        QPointer<QWidget> view;
        QRectF from;
        QRectF to;
    };
    void step();
    void place(qreal progress);

    std::vector<Move> m_moves;
    std::function<void()> m_completion;
    foundation::Timer *m_timer = nullptr;
    qint64 m_startMs = 0;
    int m_durationMs = kDurationMs;
    bool m_running = false;
    int m_framesShown = 0;

    static int s_runningCount;
};

} // namespace velunto::ui

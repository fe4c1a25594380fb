#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>

namespace velunto::foundation {
class Timer;
}
namespace velunto::ui {
class View;
}

namespace velunto::usercentre {

// Moves views to new frames over a duration on the app's clock, then runs a completion. Views that are
// gone by then are skipped; the animation ends with its context object.
class FrameAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 16;

    struct Move
    {
        QPointer<ui::View> view;
        QRectF from;
        QRectF to;
    };

    // Starts at once; the returned animation belongs to `context`.
    static FrameAnimation *animate(QObject *context, int durationMs, QList<Move> moves,
                                   std::function<void()> completion = {});
    // Jumps to the end frames and runs the completion now.
    void finish();

private:
    FrameAnimation(QObject *context, int durationMs, QList<Move> moves, std::function<void()> completion);
    void tick();

    int m_durationMs;
    qint64 m_startMs;
    QList<Move> m_moves;
    std::function<void()> m_completion;
    foundation::Timer *m_timer;
    bool m_finished = false;
};

} // namespace velunto::usercentre

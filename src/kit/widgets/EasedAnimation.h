#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace velunto::foundation {
class Timer;
}

namespace velunto::kit {

// A move that eases in and out over a time: every frame (on foundation::Clock) `step` gets the eased
// progress, from 0 to 1, until the time is over. Starting again stops the move that runs.
class EasedAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit EasedAnimation(QObject *parent = nullptr);

    void start(int durationMs, std::function<void(qreal progress)> step);
    void stop();
    bool isRunning() const;

    // The ease-in-out curve: progress `t` of the time (0..1) to progress of the move.
    static qreal easeInOut(qreal t);

private:
    foundation::Timer *m_timer;
};

} // namespace velunto::kit

#pragma once

#include <QObject>
#include <functional>

namespace velunto::foundation {

class Clock;

// A one-shot or repeating timer on the current Clock. A timer lives as a child of the object whose work
// it does: when that object is destroyed, the timer goes with it and never fires again.
class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void setInterval(int ms) { m_intervalMs = qMax(0, ms); }
    int interval() const { return m_intervalMs; }
    void setRepeating(bool repeating) { m_repeating = repeating; }
    bool isRepeating() const { return m_repeating; }
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

    void start();
    void start(int ms);
    void stop();
    bool isActive() const { return m_clock != nullptr; }

    // Runs `fn` once after `ms` milliseconds, unless `context` is destroyed first.
    static Timer *singleShot(int ms, QObject *context, std::function<void()> fn);

signals:
    void timeout();

private:
    friend class RealClock;
    friend class VirtualClock;
    void fire();

    Clock *m_clock = nullptr;
    int m_intervalMs = 0;
    bool m_repeating = false;
    bool m_deleteAfterFire = false;
    std::function<void()> m_callback;
};

} // namespace velunto::foundation

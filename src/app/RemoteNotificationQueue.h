#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace velunto::foundation {
class Timer;
}

namespace velunto::app {

// The notices of the push channel, handled at a bounded rate whatever the channel sends. They wait in a
// queue of at most kCapacity (a full queue lets its oldest go: a newer notice replaces what an older one
// would show anyway). The first notice after a quiet spell is handed over at the next turn of the event
// loop; after each batch the next one waits kIntervalMs on the app's Clock, so a flood costs a batch per
// interval, however many notices it holds.
class RemoteNotificationQueue : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariantMap &payload)>;

    static constexpr qsizetype kCapacity = 32;
    static constexpr int kIntervalMs = 500;

    explicit RemoteNotificationQueue(Handler handler, QObject *parent = nullptr);

    void enqueue(const QVariantMap &payload);
    qsizetype pendingCount() const { return m_pending.size(); }
    // How many notices a full queue has let go since it was made.
    qint64 droppedCount() const { return m_dropped; }

private:
    void handOver();

    Handler m_handler;
    QList<QVariantMap> m_pending;
    // Runs for kIntervalMs after a batch; what arrives meanwhile waits for it.
    foundation::Timer *m_pause;
    bool m_handOverQueued = false;
    qint64 m_dropped = 0;
};

} // namespace velunto::app

/*
 * The rate-limited notice queue. enqueue stores a payload and posts at most one queued hand-over.
 * handOver takes the whole pending list as one batch and starts the pause timer, and the timer's
 * callback drains whatever arrived during the pause.
 */
#include "RemoteNotificationQueue.h"

#include "platform/foundation/Timer.h"

#include <QPointer>
#include <utility>

namespace velunto::app {

RemoteNotificationQueue::RemoteNotificationQueue(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_pause(new foundation::Timer(this))
{
    m_pause->setCallback([this] {
        if (!m_pending.isEmpty())
            handOver();
    });
}

void RemoteNotificationQueue::enqueue(const QVariantMap &payload)
{
    m_pending.append(payload);
    // With capacity 32, a 33rd pending notice pushes out the oldest one and counts one drop.
    if (m_pending.size() > kCapacity) {
        m_pending.removeFirst();
        ++m_dropped;
    }
    // During a pause the timer callback will pick this notice up, and an already queued hand-over
    // covers it, so only one hand-over is ever posted.
    if (m_pause->isActive() || m_handOverQueued)
        return;
    m_handOverQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_handOverQueued = false;
            handOver();
        },
        Qt::QueuedConnection);
}

void RemoteNotificationQueue::handOver()
{
    const QList<QVariantMap> batch = std::exchange(m_pending, {});
    // The pause starts before the handler runs, so notices the handler enqueues wait for the timer
    // instead of posting another hand-over.
    m_pause->start(kIntervalMs);
    // The handler may enqueue again (or end the queue's owner): the batch is this function's own.
    QPointer<RemoteNotificationQueue> alive(this);
    for (const QVariantMap &payload : batch) {
        if (!alive)
            return;
        m_handler(payload);
    }
}

} // namespace velunto::app

/*
 * A move-only handle whose lifetime is one registered handler. Destruction or reset removes its id
 * from the registry if the registry still exists. The registry is held weakly, so a handle that
 * outlives its registry only clears itself. A move hands the id over and leaves the source holding
 * id 0.
 */
#include "NotificationObservation.h"

#include "NotificationRegistry.h"

#include <utility>

namespace velunto::foundation {

NotificationObservation::NotificationObservation(std::weak_ptr<NotificationRegistry> registry, quint64 id)
    : m_registry(std::move(registry)), m_id(id)
{
}

NotificationObservation::~NotificationObservation()
{
    reset();
}

NotificationObservation::NotificationObservation(NotificationObservation &&other) noexcept
    : m_registry(std::move(other.m_registry)), m_id(std::exchange(other.m_id, 0))
{
}

NotificationObservation &NotificationObservation::operator=(NotificationObservation &&other) noexcept
{
    if (this != &other) {
        // The observation already held ends before the other's is taken over, so none is left
        // registered without a handle.
        reset();
        m_registry = std::move(other.m_registry);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void NotificationObservation::reset()
{
    if (const std::shared_ptr<NotificationRegistry> registry = m_registry.lock())
        registry->remove(m_id);
    m_registry.reset();
    m_id = 0;
}

bool NotificationObservation::isActive() const
{
    const std::shared_ptr<NotificationRegistry> registry = m_registry.lock();
    // False once the registry is gone or the id was removed, whether through this handle or
    // directly in the registry.
    return registry && registry->contains(m_id);
}

} // namespace velunto::foundation

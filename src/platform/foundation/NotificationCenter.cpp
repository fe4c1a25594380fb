#include "NotificationCenter.h"

#include "NotificationRegistry.h"

namespace velunto::foundation {

NotificationCenter::NotificationCenter() : m_registry(std::make_shared<NotificationRegistry>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationObservation NotificationCenter::addObserver(const QString &name, Handler handler)
{
    if (!handler)
        return {};
    return NotificationObservation(m_registry, m_registry->add(name, std::move(handler)));
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    // Held for the post: a handler that ends the last reference to the center cannot free it under us.
    const std::shared_ptr<NotificationRegistry> registry = m_registry;
    registry->post(name, userInfo);
}

} // namespace velunto::foundation

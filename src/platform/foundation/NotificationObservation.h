#pragma once

#include <QtGlobal>
#include <memory>

namespace velunto::foundation {

class NotificationRegistry;

// One observation of a named notice, owned by whoever observes: it ends when this handle is destroyed or
// reset, so a member handle ends it as its owner's destructor runs, before the owner's bases and children
// go. Move-only; an empty handle (default-constructed or moved from) observes nothing.
class NotificationObservation
{
public:
    NotificationObservation() = default;
    NotificationObservation(std::weak_ptr<NotificationRegistry> registry, quint64 id);
    ~NotificationObservation();

    NotificationObservation(NotificationObservation &&other) noexcept;
    NotificationObservation &operator=(NotificationObservation &&other) noexcept;
    NotificationObservation(const NotificationObservation &) = delete;
    NotificationObservation &operator=(const NotificationObservation &) = delete;

    // Ends the observation now (a handler already running finishes; it is not called again).
    void reset();
    // Whether the observation still runs.
    bool isActive() const;

private:
    std::weak_ptr<NotificationRegistry> m_registry;
    quint64 m_id = 0;
};

} // namespace velunto::foundation

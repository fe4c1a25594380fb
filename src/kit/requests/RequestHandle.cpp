/*
 * Wraps a client's request id, or a shared flag for a queued answer. The handle answers
 * isPending() from whichever of the two it holds. cancel() ends the request and empties the
 * handle.
 */
#include "RequestHandle.h"

#include "platform/net/HttpClient.h"

#include <utility>

namespace velunto::kit {

RequestHandle::RequestHandle(net::HttpClient &client, quint64 id) : m_client(&client), m_id(id) {}

RequestHandle::RequestHandle(std::shared_ptr<bool> queued) : m_queued(std::move(queued)) {}

RequestHandle::RequestHandle(RequestHandle &&other) noexcept
    : m_client(std::exchange(other.m_client, nullptr)), m_id(std::exchange(other.m_id, 0)),
      m_queued(std::move(other.m_queued))
{
}

RequestHandle &RequestHandle::operator=(RequestHandle &&other) noexcept
{
    if (this != &other) {
        m_client = std::exchange(other.m_client, nullptr);
        m_id = std::exchange(other.m_id, 0);
        m_queued = std::move(other.m_queued);
    }
    return *this;
}

bool RequestHandle::isPending() const
{
    // A queued handle answers from the shared flag alone; its client stays null.
    if (m_queued)
        return *m_queued;
    return m_client && m_client->isInFlight(m_id);
}

void RequestHandle::cancel()
{
    // Clearing the shared flag stops the queued answer from running. Emptying the fields
    // afterwards makes a second cancel() do nothing.
    if (m_queued)
        *m_queued = false;
    if (m_client)
        m_client->cancel(m_id);
    m_queued.reset();
    m_client = nullptr;
    m_id = 0;
}

} // namespace velunto::kit

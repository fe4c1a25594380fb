#pragma once

#include <QPointer>
#include <QtGlobal>
#include <memory>

namespace velunto::net {
class HttpClient;
}

namespace velunto::kit {

// Names one request of ApiCall while it is on its way, so whoever sent it can end it. Move-only. Dropping
// the handle leaves the request running: only cancel() ends it. An empty handle (default-constructed, moved
// from, or of a request that has finished or was cancelled) names nothing, and cancel() does nothing.
class RequestHandle
{
public:
    RequestHandle() = default;
    // Request `id` of `client`.
    RequestHandle(net::HttpClient &client, quint64 id);
    // An answer queued for a request that was not sent: it runs while `*queued` is true, and clears it.
    explicit RequestHandle(std::shared_ptr<bool> queued);

    RequestHandle(RequestHandle &&other) noexcept;
    RequestHandle &operator=(RequestHandle &&other) noexcept;
    RequestHandle(const RequestHandle &) = delete;
    RequestHandle &operator=(const RequestHandle &) = delete;
    ~RequestHandle() = default;

    // Whether the request is still on its way: its completion has yet to run.
    bool isPending() const;
    // Ends the request: its completion never runs. Safe once the request finished or its client is gone.
    void cancel();

private:
    QPointer<net::HttpClient> m_client;
    quint64 m_id = 0;
    std::shared_ptr<bool> m_queued;
};

} // namespace velunto::kit

#pragma once

#include "RequestHandle.h"

namespace velunto::kit {

// Holds the latest request of one kind a screen sends: a newer one replaces it, and the one it replaces is
// cancelled, so no reply of a superseded request is ever heard. Held as a member, it cancels its request
// when its owner goes.
class LatestRequest
{
public:
    LatestRequest() = default;
    ~LatestRequest();
    LatestRequest(const LatestRequest &) = delete;
    LatestRequest &operator=(const LatestRequest &) = delete;

    // Cancels the request held, and holds `request` instead.
    void replace(RequestHandle request);
    // Cancels the request held, if any.
    void cancel();
    // Whether the request held is still on its way.
    bool isPending() const { return m_request.isPending(); }

private:
    RequestHandle m_request;
};

} // namespace velunto::kit

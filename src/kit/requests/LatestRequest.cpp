/*
 * Keeps one RequestHandle and cancels it whenever it is replaced, cancelled or destroyed.
 */
#include "LatestRequest.h"

#include <utility>

namespace velunto::kit {

LatestRequest::~LatestRequest()
{
    cancel();
}

void LatestRequest::replace(RequestHandle request)
{
    m_request.cancel();
    m_request = std::move(request);
}

void LatestRequest::cancel()
{
    m_request.cancel();
}

} // namespace velunto::kit

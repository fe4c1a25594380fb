/*
 * Holds the reply size limit in one process-wide atomic, which a process reset returns to the
 * default.
 */
#include "ReplySizeLimit.h"
#include "platform/foundation/ProcessReset.h"

#include <atomic>

namespace velunto::net {

namespace {

std::atomic<qint64> &limit()
{
    static std::atomic<qint64> bytes{ReplySizeLimit::kDefaultBytes};
    return bytes;
}

const foundation::ProcessReset::Entry kReplySizeLimitReset(foundation::ProcessReset::Stage::Platform, [] {
    limit().store(ReplySizeLimit::kDefaultBytes);
});

} // namespace

qint64 ReplySizeLimit::maxBytes()
{
    return limit().load();
}

void ReplySizeLimit::setMaxBytes(qint64 bytes)
{
    limit().store(bytes > 0 ? bytes : kDefaultBytes);
}

bool ReplySizeLimit::exceeded(qint64 declared, qint64 received)
{
    const qint64 max = maxBytes();
    // An unknown declared size (-1) is never above the limit, so only the received bytes decide
    // then.
    return declared > max || received > max;
}

} // namespace velunto::net

#pragma once

#include <QtGlobal>

namespace velunto::net {

// The largest reply body the app's request paths (HttpClient, FormRequest) accept; a larger one ends the
// request as a failure as soon as it is announced or received, before it is kept in memory. The default is
// many times the largest list reply a screen asks for, and small enough that the few requests of a launch,
// each held up to it by a hostile server, keep the app under 100 MB (`max_reply_bytes` sets another).
class ReplySizeLimit
{
public:
    static constexpr qint64 kDefaultBytes = 8 * 1024 * 1024;

    static qint64 maxBytes();
    // A value below 1 restores the default.
    static void setMaxBytes(qint64 bytes);
    // Whether a reply announcing `declared` bytes (-1: unknown) or having `received` bytes is too large.
    static bool exceeded(qint64 declared, qint64 received);
};

} // namespace velunto::net

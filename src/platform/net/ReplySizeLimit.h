#pragma once

#include <QtGlobal>

namespace velunto::net {

// The largest reply body the app's request paths (HttpClient, FormRequest) accept; a larger one ends the
// request as a failure as soon as it is announced or received, before it is kept in memory.
class ReplySizeLimit
{
public:
    static constexpr qint64 kDefaultBytes = 16 * 1024 * 1024;

    static qint64 maxBytes();
    // A value below 1 restores the default.
    static void setMaxBytes(qint64 bytes);
    // Whether a reply announcing `declared` bytes (-1: unknown) or having `received` bytes is too large.
    static bool exceeded(qint64 declared, qint64 received);
};

} // namespace velunto::net

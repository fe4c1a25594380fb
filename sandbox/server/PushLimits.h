#pragma once

#include <QtGlobal>

namespace velunto::sandbox {

// What the push channel allows its connections, its stored registrations and the notices it keeps.
struct PushLimits
{
    // Open push connections over both ports. A newcomer past the cap closes the oldest connection that has
    // not signed in; when every one has, the newcomer is refused.
    int maxConnections = 512;
    // A connection silent for half of this is pinged; one that sends nothing (not even the pong) for the
    // whole of it is closed.
    int idleTimeoutMs = 60000;
    // The WebSocket upgrade must be done within this.
    int handshakeTimeoutMs = 10000;
    // Devices one user may have bound; binding one more forgets the one bound longest ago.
    int maxDevicesPerUser = 10;
    // Notices of an alias with no open connection wait this long, at most this many (the oldest go first).
    int maxPendingPerAlias = 20;
    qint64 pendingLifetimeSeconds = 24 * 3600;
};

} // namespace velunto::sandbox

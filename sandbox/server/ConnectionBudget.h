#pragma once

#include <QtGlobal>

namespace velunto::sandbox {

// How the process's limit of open files is shared out, so that no listener ever finds the file table full:
// a reserve for the database, the request log, pipes and libraries; of the rest, a quarter for the push
// port and three quarters for the sockets of the two HTTP listeners, at most kMostHttpConnections (which
// bounds their memory too).
struct ConnectionBudget
{
    static constexpr qint64 kReservedFiles = 64;
    static constexpr int kMostHttpConnections = 4096;

    qint64 openFiles = 0;
    int http = 0;
    int push = 0;

    static ConnectionBudget forOpenFiles(qint64 openFiles);
    // The process's (soft) limit of open files.
    static qint64 openFileLimit();
};

} // namespace velunto::sandbox

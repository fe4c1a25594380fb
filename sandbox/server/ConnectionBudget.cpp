#include "server/ConnectionBudget.h"

#include <algorithm>
#include <limits>
#include <sys/resource.h>

namespace velunto::sandbox {

ConnectionBudget ConnectionBudget::forOpenFiles(qint64 openFiles)
{
    ConnectionBudget budget;
    budget.openFiles = openFiles;
    // A limit too small for the reserve still gets half of it for sockets.
    const qint64 sockets = std::max(openFiles - kReservedFiles, openFiles / 2);
    budget.push = int(std::min<qint64>(sockets / 4, std::numeric_limits<int>::max()));
    budget.http = int(std::min<qint64>(sockets - sockets / 4, kMostHttpConnections));
    return budget;
}

qint64 ConnectionBudget::openFileLimit()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    return qint64(limit.rlim_cur);
}

} // namespace velunto::sandbox

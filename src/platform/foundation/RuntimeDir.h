#pragma once

#include <QString>

namespace velunto::foundation {

// Qt keeps sockets and locks in $XDG_RUNTIME_DIR and warns on every start when it is not set (as in
// containers, CI and ssh sessions). ensure() gives the process a private folder when it is missing: one
// made for this user under the temporary folder with mode 0700, never one that another user owns or that
// is a link. Call it first in main(), before any Qt application object exists.
class RuntimeDir
{
public:
    // Sets XDG_RUNTIME_DIR when unset or empty; answers the folder in use (empty when none could be made).
    static QString ensure();
};

} // namespace velunto::foundation

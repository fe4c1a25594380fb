#pragma once

#include <QString>

namespace velunto::foundation {

// Where the app keeps its files. The data folder is the one given with --data-dir (main() passes it to
// setDataDir), else $VELUNTO_DATA_DIR, else the platform's application-data folder. Folders are created
// when asked for, readable by their owner only.
class Paths
{
public:
    static QString dataDir();
    // <data dir>/Caches: list caches and other files that may be rebuilt.
    static QString cachesDir();
    // An empty path returns to the environment or the platform's folder.
    static void setDataDir(const QString &path);
    // Creates the folder and every missing folder above it, each readable by its owner only (0700); folders
    // that exist are left as they are. False when the folder is not there afterwards.
    static bool makePrivatePath(const QString &path);
};

} // namespace velunto::foundation

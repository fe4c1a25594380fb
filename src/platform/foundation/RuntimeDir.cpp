#include "RuntimeDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace velunto::foundation {

namespace {

// True when `path` is a real folder (not a link) of this user that nobody else can enter.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString RuntimeDir::ensure()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return qEnvironmentVariable("XDG_RUNTIME_DIR");
    QByteArray path =
        QFile::encodeName(QDir::tempPath()) + "/velunto-runtime-" + QByteArray::number(::geteuid());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        path.clear();
    if (path.isEmpty() || !isPrivateFolder(path)) {
        // Taken by someone else: a fresh folder of our own instead.
        path = QFile::encodeName(QDir::tempPath()) + "/velunto-runtime-XXXXXX";
        if (!::mkdtemp(path.data()))
            return {};
    }
    qputenv("XDG_RUNTIME_DIR", path);
    return QFile::decodeName(path);
}

} // namespace velunto::foundation

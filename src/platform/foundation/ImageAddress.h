#pragma once

#include <QString>
#include <QUrl>

namespace velunto::foundation {

// The address of a stored picture: the image CDN base, "/" and the picture's object key. A key can only
// name a path below the base: keys that could move the address elsewhere (empty, "." or ".." segments, a
// scheme prefix such as "http:" or "javascript:", a leading "/", a backslash, control characters) give an
// invalid URL, which nothing loads. Every other character of the key is percent-encoded ('/' stays the
// path separator), so '?', '#', '%', blanks and Chinese text stay part of the path.
class ImageAddress
{
public:
    // `cdnBase` must be an http or https URL with a host and no query or fragment.
    static QUrl url(const QString &cdnBase, const QString &key);
    // With the cdn_base setting of Config::shared().
    static QUrl url(const QString &key);

    static bool isSafeKey(const QString &key);
};

} // namespace velunto::foundation

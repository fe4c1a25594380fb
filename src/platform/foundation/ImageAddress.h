#pragma once

#include <QString>
#include <QUrl>

namespace velunto::foundation {

// The address of a stored picture: the image CDN base, "/" and the picture's object key. A key can only
// name a path below the base on the CDN host: keys that could move the address elsewhere (empty, a scheme
// prefix such as "http:" or "javascript:", a "//" authority, "." or ".." segments, a backslash, control
// characters) give an invalid URL, which nothing loads. A "?" starts the key's query, which goes along (an
// image-processing query, say); one leading "/" is dropped; escapes already in the key ("%E5", "%20") stay
// as they are; other characters are percent-encoded, so blanks, "#" and Chinese text stay part of the key.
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

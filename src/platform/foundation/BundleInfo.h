#pragma once

#include <QString>

namespace velunto::foundation {

// The application's version, as the build stamps it (QCoreApplication::applicationVersion() wins when
// main() has set one).
class BundleInfo
{
public:
    // The build version, sent in the Accept header of API requests.
    static QString version();
    // The version shown to people and reported to analytics.
    static QString shortVersion();
};

} // namespace velunto::foundation

#pragma once

#include <QString>

namespace velunto::kit {

// A setting of the app by its key (kit/ConfigKeys.h); empty when unset.
QString setting(const QString &key);
// The stored access token, empty when nobody is logged in.
QString storedAccessToken();

} // namespace velunto::kit

#pragma once

#include <QString>
#include <QVariantMap>

namespace velunto::kit {

// A setting of the app by its key (kit/ConfigKeys.h); empty when unset.
QString setting(const QString &key);
// The stored access token, empty when nobody is logged in.
QString storedAccessToken();
// The API client's credentials as form fields (`client_id`, `client_secret`).
QVariantMap clientCredentials();
// Adds the stored `access_token` to `fields` when the user is signed in and a token is stored.
void addAccessTokenIfSignedIn(QVariantMap &fields);

} // namespace velunto::kit

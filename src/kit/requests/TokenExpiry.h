#pragma once

#include <QVariant>

namespace velunto::kit {

class KQBaseViewContrller;

// The one place where a reply that says the access token has expired is told and acted on, for both request
// paths: the user is signed out and the path's re-login prompt shows (ReLoginAlertView for the request
// tool, ReLoginAlert for a screen's form path).
class TokenExpiry
{
public:
    // True when `body` (a reply read as JSON) is an object whose `error` is exactly "invalid_token",
    // "expired_token" or "malformed_token".
    static bool isExpiryBody(const QVariant &body);

    // When `body` says the token expired: signs the user out and shows the prompt, the form path's for
    // `formScreen` (whose form request met it) or the request tool's without one. Answers whether it did.
    static bool signOutIfExpired(const QVariant &body, KQBaseViewContrller *formScreen = nullptr);
};

} // namespace velunto::kit

/*
 * Recognises the three token-expiry error words in a JSON object body. On a match it signs the
 * user out and picks the prompt for the path: ReLoginAlert when a form screen is given,
 * ReLoginAlertView otherwise.
 */
#include "TokenExpiry.h"

#include "ReLoginAlert.h"
#include "ReLoginAlertView.h"
#include "kit/user/KQUser.h"

#include <QStringList>

namespace velunto::kit {

bool TokenExpiry::isExpiryBody(const QVariant &body)
{
    // Arrays, scalars and null bodies never count as expiry.
    if (body.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariant word = body.toMap().value(QStringLiteral("error"));
    // A non-string `error`, such as the number 401, is not an expiry.
    if (word.typeId() != QMetaType::QString)
        return false;
    static const QStringList words{QStringLiteral("invalid_token"), QStringLiteral("expired_token"),
                                   QStringLiteral("malformed_token")};
    return words.contains(word.toString());
}

bool TokenExpiry::signOutIfExpired(const QVariant &body, KQBaseViewContrller *formScreen)
{
    if (!isExpiryBody(body))
        return false;
    // The login flag is cleared before either prompt shows; showAndSignOut clears it again and
    // also removes the stored password.
    KQUser::share()->setIsLogin(false);
    if (formScreen) {
        ReLoginAlert::share()->setDelegateVC(formScreen);
        ReLoginAlert::share()->show();
    } else {
        ReLoginAlertView::share()->show();
    }
    return true;
}

} // namespace velunto::kit

/*
 * Opens the customer-service chat in QQ. It builds an mqq link and passes it to two replaceable
 * hooks: one asks whether the link can be opened, and the other opens it. Both default to the
 * shared UrlOpener, and a ProcessReset entry at the Features stage restores them.
 */
#include "QqChat.h"

#include "kit/settings/ConfigKeys.h"
#include "kit/settings/Settings.h"
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/services/UrlOpener.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace velunto::usercentre {

QString QqChat::checkedNumber(const QString &number)
{
    // Anything else, including an empty string or one with spaces, falls back to the configured
    // number.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{5,12}$"));
    if (digits.match(number).hasMatch())
        return number;
    return kit::setting(kit::config::kCustomerQq);
}

QUrl QqChat::chatUrl(const QString &number)
{
    QUrl url;
    url.setScheme(QStringLiteral("mqq"));
    url.setHost(QStringLiteral("im"));
    url.setPath(QStringLiteral("/chat"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("chat_type"), QStringLiteral("wpa"));
    query.addQueryItem(QStringLiteral("uin"), checkedNumber(number));
    query.addQueryItem(QStringLiteral("version"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("src_type"), QStringLiteral("web"));
    url.setQuery(query);
    return url;
}

void QqChat::open(const QString &number)
{
    const QUrl url = chatUrl(number);
    // The link is opened only when canOpen agrees, and a refusal from either hook shows the toast.
    if (!canOpen()(url) || !openUrl()(url))
        kit::KQToastView::showText(QStringLiteral("您未安装qq程序"));
}

namespace {

bool canOpenOnDesktop(const QUrl &url)
{
    return services::UrlOpener::shared().canOpen(url);
}

bool openOnDesktop(const QUrl &url)
{
    return services::UrlOpener::shared().openUrl(url);
}

// The shared URL opener again.
const foundation::ProcessReset::Entry kQqChatReset(foundation::ProcessReset::Stage::Features, [] {
    QqChat::canOpen() = canOpenOnDesktop;
    QqChat::openUrl() = openOnDesktop;
});

} // namespace

// Function-local statics exist before first use, whatever the order of static initialisation. They
// are returned by reference so callers can replace them.
std::function<bool(const QUrl &)> &QqChat::canOpen()
{
    static std::function<bool(const QUrl &)> hook = canOpenOnDesktop;
    return hook;
}

std::function<bool(const QUrl &)> &QqChat::openUrl()
{
    static std::function<bool(const QUrl &)> hook = openOnDesktop;
    return hook;
}

} // namespace velunto::usercentre

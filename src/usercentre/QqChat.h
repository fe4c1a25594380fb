#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace velunto::usercentre {

// The customer-service chat in the QQ app.
class QqChat
{
public:
    // `number` when it is 5 to 12 digits, else the configured customer-service number.
    static QString checkedNumber(const QString &number);
    // mqq://im/chat?chat_type=wpa&uin=<number>&version=1&src_type=web, the number checked first.
    static QUrl chatUrl(const QString &number);
    // Opens the chat, or toasts "您未安装qq程序" when no app takes the link.
    static void open(const QString &number);

    // How links of other apps are asked about and opened: the shared URL opener unless replaced.
    static std::function<bool(const QUrl &)> &canOpen();
    static std::function<bool(const QUrl &)> &openUrl();
};

} // namespace velunto::usercentre

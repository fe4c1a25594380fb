#pragma once

#include <QString>

namespace velunto::kit {

class ApiReply;

// The toast a screen shows for a request that did not do what was asked. The texts are the screen's own;
// most screens use the defaults.
struct ApiFailureTexts
{
    QString network = QStringLiteral("网络连接失败");
    QString server = QStringLiteral("服务器数据出错");
};

// Shows `texts.network` for a network failure, the envelope's `errMessage` when the server refused with one,
// and `texts.server` for an unreadable reply or a refusal without a message. Returns whether the request
// failed: false for a reply whose `status` is true, which shows nothing. A request not sent for want of a
// signed-in user's token failed too, but shows nothing: the screen shows its signed-out state.
bool toastApiFailure(const ApiReply &reply, const ApiFailureTexts &texts = {});

} // namespace velunto::kit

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
// and `texts.server` for an unreadable reply or a refusal without a message. Shows nothing for a reply whose
// `status` is true, and returns whether it showed a toast.
bool toastApiFailure(const ApiReply &reply, const ApiFailureTexts &texts = {});

} // namespace velunto::kit

/*
 * Builds the server's replies. success and refusal wrap data in the API envelope of status, data
 * and errMessage, while the two authentication failures add an error word and use HTTP 401. Every
 * JSON form ends in json(), which serialises compactly and keeps the default JSON content type.
 */
#include "server/ApiReply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velunto::sandbox {

ApiReply ApiReply::success(const QJsonValue &data)
{
    return json(QJsonObject{{"status", true}, {"data", data}, {"errMessage", ""}});
}

ApiReply ApiReply::successResult(const QString &result)
{
    // For example, successResult("done") gives data [{"result": "done"}].
    return success(QJsonArray{QJsonObject{{"result", result}}});
}

ApiReply ApiReply::refusal(const QString &errMessage)
{
    return json(QJsonObject{{"status", false}, {"data", QJsonArray()}, {"errMessage", errMessage}});
}

ApiReply ApiReply::invalidToken()
{
    return json(QJsonObject{{"status", false},
                            {"error", "invalid_token"},
                            {"error_description", "The access token provided is invalid"},
                            {"errMessage", QStringLiteral("登录已失效，请重新登录")}},
                401);
}

ApiReply ApiReply::invalidClient()
{
    return json(QJsonObject{{"status", false},
                            {"error", "invalid_client"},
                            {"errMessage", QStringLiteral("客户端认证失败")}},
                401);
}

ApiReply ApiReply::json(const QJsonObject &object, int status)
{
    ApiReply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

ApiReply ApiReply::bytes(const QByteArray &body, const QByteArray &contentType, int status)
{
    ApiReply reply;
    reply.status = status;
    // Only this builder sets a content type other than JSON.
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

ApiReply ApiReply::notFound()
{
    // This is the same refusal envelope, but with HTTP 404 where a refusal is 200.
    ApiReply reply = refusal(QStringLiteral("接口不存在"));
    reply.status = 404;
    return reply;
}

} // namespace velunto::sandbox

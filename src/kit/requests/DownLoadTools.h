#pragma once

#include "platform/net/HttpResult.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>

namespace velunto::net {
class HttpClient;
}

namespace velunto::kit {

// The block-based request tool. The shared instance serves the whole app; every screen also owns one, whose
// requests it can look up and cancels when it closes. Each instance has its own HTTP client (all of them over
// the app's shared connections).
//
// A request's blocks run on the main thread, at most one of them, and never after the tool (or the given
// context object) is gone or the request was cancelled. A failed reply whose `error` is a token-expiry word
// signs the user out and puts up the re-login prompt before the failure block runs (TokenExpiry).
class DownLoadTools : public QObject
{
    Q_OBJECT
public:
    // `request` identifies the request (callers only hand it back); `reply` is the parsed JSON object or
    // array, or a null QVariant when the server answered with no JSON document.
    using SucceedBlock = std::function<void(quint64 request, const QVariant &reply)>;
    using FailedBlock = std::function<void(quint64 request, const net::HttpResult &error)>;

    explicit DownLoadTools(QObject *parent = nullptr);
    ~DownLoadTools() override;

    static DownLoadTools *share();

    // The tool's HTTP client, configured on first use.
    net::HttpClient *manager();

    // A form POST of `postDict` (values sent as text) to the full, unescaped `urlStr`. `context` is what the
    // blocks act on: they never run once it is gone. Pass the screen, model or delegate the blocks touch; a
    // block that touches nothing but the app's singletons may pass the tool itself. Returns the request's id
    // in the tool's client (manager()).
    quint64 postJsonDataWithUrlStr(const QString &urlStr, const QVariantMap &postDict, SucceedBlock succeedBD,
                                   FailedBlock failedBD, QObject &context);
    // A GET of the full, unescaped `urlStr`, query included; `context` and the id as for the POST.
    quint64 getJsonDataWithUrlStr(const QString &urlStr, SucceedBlock succeedBD, FailedBlock failedBD,
                                  QObject &context);

    // True when `error` is a token-expiry reply ("invalid_token", "expired_token", "malformed_token",
    // compared exactly with the `error` of a JSON object body).
    static bool isTokenExpiry(const net::HttpResult &error);
    // The same check on a reply body already read as JSON.
    static bool isTokenExpiryBody(const QVariant &body);

    // The value of the "Accept" header of every API request.
    static QByteArray acceptHeader();

private:
    std::function<void(const net::HttpResult &)> completion(QObject &context, SucceedBlock succeedBD,
                                                            FailedBlock failedBD);
    void deliver(const net::HttpResult &result, const SucceedBlock &succeedBD, const FailedBlock &failedBD);

    net::HttpClient *m_manager = nullptr;
};

} // namespace velunto::kit

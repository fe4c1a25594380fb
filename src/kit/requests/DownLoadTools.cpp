/*
 * Sends form POSTs and GETs whose JSON replies go back to a caller's success or failure block.
 * Each tool lazily builds one HTTP client: it has a 60-second timeout and the versioned Accept
 * header. Every request wraps its two blocks in a completion guarded by the caller's context
 * object. That completion passes a success reply to the success block. A failure is first checked
 * for an expired token, which signs the user out, before the failure block runs. The shared
 * instance lives for the whole process, and a process reset cancels all of its requests.
 */
#include "DownLoadTools.h"

#include "TokenExpiry.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/net/HttpClient.h"

namespace velunto::kit {

namespace {
constexpr int kTimeoutMs = 60000;

// Turns each map entry into one text field through stringValue. The fields are sent in the map's
// key order, since QVariantMap iterates sorted by key. An empty map gives a form with no fields.
net::HttpClient::FormFields formFields(const QVariantMap &dict)
{
    net::HttpClient::FormFields fields;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        fields.append({it.key(), foundation::stringValue(it.value())});
    return fields;
}
} // namespace

DownLoadTools::DownLoadTools(QObject *parent) : QObject(parent) {}

DownLoadTools::~DownLoadTools() = default;

DownLoadTools *DownLoadTools::share()
{
    // Built once on the first call, with no parent, and never deleted, so every caller gets the
    // same tool for the life of the process.
    static DownLoadTools *tools = new DownLoadTools;
    return tools;
}

namespace {
// No request of an earlier use is still in flight.
const foundation::ProcessReset::Entry kDownLoadToolsReset(foundation::ProcessReset::Stage::Kit, [] {
    // manager() builds the client if none exists yet, so this reset works even when the shared
    // tool never sent a request.
    DownLoadTools::share()->manager()->cancelAll();
});
} // namespace

net::HttpClient *DownLoadTools::manager()
{
    // Built on first use and parented to the tool, so the client goes with it. The timeout,
    // accepted types and Accept header are set once here, before any request can be sent.
    if (!m_manager) {
        m_manager = new net::HttpClient(this);
        m_manager->setTimeoutMs(kTimeoutMs);
        m_manager->setAcceptableContentTypes(net::HttpClient::defaultAcceptableContentTypes());
        m_manager->setDefaultHeader("Accept", acceptHeader());
    }
    return m_manager;
}

quint64 DownLoadTools::postJsonDataWithUrlStr(const QString &urlStr, const QVariantMap &postDict,
                                              SucceedBlock succeedBD, FailedBlock failedBD, QObject &context)
{
    return manager()->post(urlStr, formFields(postDict), this,
                           completion(context, std::move(succeedBD), std::move(failedBD)));
}

quint64 DownLoadTools::getJsonDataWithUrlStr(const QString &urlStr, SucceedBlock succeedBD,
                                             FailedBlock failedBD, QObject &context)
{
    return manager()->get(urlStr, this, completion(context, std::move(succeedBD), std::move(failedBD)));
}

std::function<void(const net::HttpResult &)>
DownLoadTools::completion(QObject &context, SucceedBlock succeedBD, FailedBlock failedBD)
{
    // The client drops the completion with the tool; the guard drops it with the caller's context too.
    QPointer<QObject> guard(&context);
    return [this, guard, succeedBD = std::move(succeedBD),
            failedBD = std::move(failedBD)](const net::HttpResult &result) {
        // Once the context object is destroyed, neither block runs, and the token-expiry check in
        // deliver() is skipped too.
        if (!guard)
            return;
        deliver(result, succeedBD, failedBD);
    };
}

void DownLoadTools::deliver(const net::HttpResult &result, const SucceedBlock &succeedBD,
                            const FailedBlock &failedBD)
{
    // A success passes only the parsed JSON to the success block. The body is not checked for an
    // expired token on this path.
    if (result.succeeded) {
        if (succeedBD)
            succeedBD(result.requestId, result.json);
        return;
    }
    // Runs before the failure block, so the sign-out and the ReLoginAlertView prompt are already
    // in place when the caller reacts. The failure block still runs afterwards, even when the
    // token had expired.
    TokenExpiry::signOutIfExpired(result.json);
    if (failedBD)
        failedBD(result.requestId, result);
}

bool DownLoadTools::isTokenExpiry(const net::HttpResult &error)
{
    return isTokenExpiryBody(error.json);
}

bool DownLoadTools::isTokenExpiryBody(const QVariant &body)
{
    return TokenExpiry::isExpiryBody(body);
}

QByteArray DownLoadTools::acceptHeader()
{
    // The bundle version is appended as UTF-8, so version "2.4.1" gives
    // "vnd.velunto-net.site+json; version=2.4.1".
    return "vnd.velunto-net.site+json; version=" + foundation::BundleInfo::version().toUtf8();
}

} // namespace velunto::kit

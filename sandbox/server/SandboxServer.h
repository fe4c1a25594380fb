#pragma once

#include "server/ClientCredentials.h"
#include "server/ConnectionBudget.h"
#include "server/ConnectionGuard.h"
#include "server/Database.h"
#include "server/FaultTable.h"
#include "server/HttpListener.h"
#include "server/RequestLog.h"
#include "server/Router.h"
#include "server/SandboxOptions.h"
#include "server/SmsCodes.h"
#include "server/TlsMaterial.h"
#include "server/TokenStore.h"
#include "server/UserStore.h"

#include <QJsonObject>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <vector>

namespace velunto::sandbox {

class HandlerGroup;
class ObjectStore;
class PushChannel;

// The whole sandbox: database, handlers, both HTTP listeners, the push channel, the request log and the
// fault switches. start() prepares everything; readyInfo() is the line printed when it is ready.
class SandboxServer : public QObject
{
    Q_OBJECT
public:
    explicit SandboxServer(SandboxOptions options, QObject *parent = nullptr);
    ~SandboxServer() override;

    bool start(QString &error);
    QJsonObject readyInfo() const;

private:
    Answer dispatch(ApiRequest &request);
    ApiReply faultReply(const Fault &fault, const ApiRequest &request) const;
    bool writeAdminToken(QString &error);
    bool listen(QString &error);
    void logRefused(const RefusedRequest &refused);
    void log(const ApiRequest &request, const ApiReply &reply, const QJsonObject &faultNote);
    // Runs the reply's slow work on a worker thread and answers once it is done.
    Answer offThread(const ApiRequest &request, const Answer &started, const QJsonObject &faultNote);
    // Gives the memory that large requests or a flood of connections took back to the system once they are
    // gone.
    void trimMemory();

    SandboxOptions m_options;
    // Sized from the open-file limit the process has when the server is made.
    ConnectionBudget m_budget;
    Database m_db;
    UserStore m_users;
    TokenStore m_tokens;
    SmsCodes m_smsCodes;
    ClientCredentials m_credentials;
    FaultTable m_faults;
    RequestLog m_log;
    ConnectionGuard m_guard;
    Router m_router;
    TlsMaterial m_tls;
    QString m_adminToken;
    PushChannel *m_push = nullptr;
    ObjectStore *m_objectStore = nullptr;
    std::vector<std::unique_ptr<HandlerGroup>> m_groups;
    HttpListener *m_http = nullptr;
    HttpListener *m_https = nullptr;
    quint16 m_httpPort = 0;
    quint16 m_httpsPort = 0;
    QTimer m_trimTimer;
    int m_connectionsAtLastTrimCheck = 0;
    // Last: destroyed first, it waits for the work still running.
    QThreadPool m_workers;
};

} // namespace velunto::sandbox

// The baseline of the sandbox load benchmark: a Qt HTTP server that answers every request with one fixed
// body and does nothing else. Prints its port on stdout when it listens.
//   bare_http_server [BODY_FILE]
#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>

#include <cstdio>

namespace {

class BareHttpServer : public QAbstractHttpServer
{
public:
    explicit BareHttpServer(QByteArray body) : m_body(std::move(body)) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(m_body, "application/json; charset=utf-8");
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    QByteArray m_body;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QByteArray body = "{\"status\":true}";
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly))
            body = file.readAll();
    }
    BareHttpServer server(body);
    auto *listener = new QTcpServer(&server);
    if (!listener->listen(QHostAddress::LocalHost, 0))
        return 1;
    server.bind(listener);
    std::printf("%u\n", unsigned(listener->serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

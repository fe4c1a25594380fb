#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkDiskCache;
class QNetworkReply;

namespace velunto::ui {

// The document of a page that a web view shows from the stored copy when there is one: the copy the
// document store holds for the address, whatever its age; else the network's answer, sent through the
// app's connection manager (its TLS trust and its size limit), which the store then keeps unless the
// server forbids it (no-store). The store is the fetch's own disk cache in <caches dir>/web/documents,
// never the connection manager's, so no other request of the app is ever cached. Only the document is
// fetched here: what the page needs besides comes from the web engine. Deleting the fetch aborts the
// request; nothing is delivered afterwards.
class WebDocumentFetch : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool ok = false;
        // What went wrong when not ok.
        QString error;
        QByteArray content;
        // "text/html" when the server named none.
        QString mimeType;
        // Where the document came from, after any redirect: its links and pictures resolve against it.
        QUrl baseUrl;
        bool fromStore = false;
    };
    using Done = std::function<void(const Result &result)>;

    WebDocumentFetch(const QUrl &url, Done done, QObject *parent = nullptr);
    ~WebDocumentFetch() override;

    // Looks for a stored copy, which is delivered before start() returns, else sends the request.
    void start();

    // The folder of the document store.
    static QString storeDirectory();
    // Forgets every stored document.
    static void clearStore();
    // Whether a copy of `url` is stored.
    static bool isStored(const QUrl &url);

private:
    void replyFinished();
    void keep(const QNetworkReply &reply, const QByteArray &bytes);
    void finish(const Result &result);

    QUrl m_url;
    Done m_done;
    QNetworkDiskCache *m_store = nullptr;
    QNetworkReply *m_reply = nullptr;
    // The document's bytes read so far.
    QByteArray m_content;
};

} // namespace velunto::ui

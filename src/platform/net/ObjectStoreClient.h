#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

namespace velunto::foundation {
class Timer;
}

namespace velunto::net {

// The upload of one picture to the object store: a multipart POST to the `upload_url` setting with the
// fields `token`, `key`, `crc32` (decimal CRC-32 of the bytes, when asked) and `file` (the bytes, as
// application/octet-stream). Make one client per picture:
//
//     auto *upload = new ObjectStoreClient(context);   // dies with `context`, aborting the upload
//     upload->put(bytes, key, token, [](double fraction) {...}, [](const ObjectStoreClient::Result &r)
//     {...});
//
// Progress (0..1) and the completion run on the main thread, always after put() returned, and never
// once the client (or its parent) is gone; no progress comes after the completion. The completion runs
// once: ok when the store answered 200 naming the key; otherwise a failure, also when 60 s pass on the
// app's Clock without progress. TLS certificates are always verified (system roots plus `ca_file`).
class ObjectStoreClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStallTimeoutMs = 60000;

    struct Result
    {
        bool ok = false;
        int status = 0; // the HTTP status, 0 without an answer
        QString key;    // the key the store named
        QString hash;   // the store's hash of the bytes
        QString error;  // why it failed (the store's `error` or the transport's text)
    };
    using Progress = std::function<void(double fraction)>;
    using Completion = std::function<void(const Result &)>;

    explicit ObjectStoreClient(QObject *parent = nullptr);
    ~ObjectStoreClient() override;

    // Where to upload and the extra CA file; both default to the `upload_url` and `ca_file` settings.
    void setUploadUrl(const QUrl &url) { m_uploadUrl = url; }
    QUrl uploadUrl() const { return m_uploadUrl; }
    void setCaFile(const QString &path) { m_caFile = path; }

    // Starts the upload of `bytes` under `key` with the store's `token`. A client uploads once: a second
    // put() fails at once (queued like any completion). `progress` may be empty.
    void put(const QByteArray &bytes, const QString &key, const QString &token, Progress progress,
             Completion completion, bool crcCheck = true);
    // Stops the upload; neither progress nor completion runs afterwards.
    void cancel();

    bool isRunning() const { return m_reply != nullptr; }

    // CRC-32 (zlib) of `bytes`.
    static quint32 crc32Of(const QByteArray &bytes);

private:
    void progressed(qint64 sent, qint64 total);
    void finished();
    void stalled();
    void complete(const Result &result);
    void failLater(const QString &error);

    QUrl m_uploadUrl;
    QString m_caFile;
    QString m_key;
    QNetworkReply *m_reply = nullptr;
    // The reply's body received so far.
    QByteArray m_replyBody;
    foundation::Timer *m_stallTimer = nullptr;
    Progress m_progress;
    Completion m_completion;
    bool m_started = false;
    bool m_done = false;
};

} // namespace velunto::net

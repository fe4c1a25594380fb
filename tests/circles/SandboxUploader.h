/*
 * Test uploader that sends composer pictures as a multipart form to the configured upload URL.
 * Every requested key is appended to a shared Log, so the test can read it after the uploader is
 * gone. Each started request is mapped to its completion callback. The delegate methods take that
 * callback out and call it, with success only for status 200.
 */
#pragma once

#include "circles/WriteTopicUploader.h"
#include "kit/ConfigKeys.h"
#include "kit/Settings.h"
#include "platform/net/FormPostClient.h"
#include "platform/net/FormPostClientDelegate.h"
#include "platform/net/FormRequest.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace velunto::testing {

// Stores composer pictures on the sandbox's object store with a plain multipart POST, and records what it
// was asked. Keys in failKeys fail once without reaching the store.
class SandboxUploader : public QObject, public circles::WriteTopicUploader, public net::FormPostClientDelegate
{
public:
    struct Log
    {
        QStringList keys;
        QSet<QString> failKeys;
    };

    // The log is shared, so the test and the uploader see the same keys and fail set.
    explicit SandboxUploader(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    void upload(const QByteArray &bytes, const QString &key, const QString &token, QObject *context,
                std::function<void(bool)> done) override
    {
        m_log->keys << key;
        // Completions run only if the context object still exists when the answer comes.
        QPointer<QObject> guard(context);
        // remove returns true only when the key was present, so each listed key fails exactly
        // once.
        if (m_log->failKeys.remove(key)) {
            // The failure is reported through a queued call, so done never runs before upload
            // returns.
            QMetaObject::invokeMethod(
                this,
                [guard, done] {
                    if (guard)
                        done(false);
                },
                Qt::QueuedConnection);
            return;
        }
        net::FormRequest *request = m_client.request(QUrl(kit::setting(kit::config::kUploadUrl)));
        request->addValue("token", token);
        request->addValue("key", key);
        request->addFile({"file", key, "application/octet-stream", bytes});
        request->setDelegate(this);
        m_done.insert(request, [guard, done](bool stored) {
            if (guard)
                done(stored);
        });
        request->start();
    }

    void requestFinished(net::FormRequest *request) override
    {
        // take removes the entry, so each request's callback runs once.
        m_done.take(request)(request->responseStatusCode() == 200);
    }
    void requestFailed(net::FormRequest *request) override { m_done.take(request)(false); }

private:
    std::shared_ptr<Log> m_log;
    net::FormPostClient m_client;
    QHash<net::FormRequest *, std::function<void(bool)>> m_done;
};

} // namespace velunto::testing

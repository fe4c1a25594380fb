/*
 * Uploads a batch of pictures in parallel, one ObjectStoreClient each. The count of uploads still
 * pending decides when the finished callback fires. start() is guarded so a batch runs once. Each
 * client's completion feeds ended(), which folds the results into m_allStored and reports the
 * whole batch once the last upload ends.
 */
#include "PictureUploads.h"

#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ObjectStoreClient.h"

namespace velunto::kit {

PictureUploads::PictureUploads(QObject *parent) : QObject(parent) {}

QString PictureUploads::storedUploadToken()
{
    return foundation::stringValue(foundation::UserDefaults::standard().objectForKey(keys::kQiniuToken));
}

void PictureUploads::start(const QList<Picture> &pictures)
{
    // A second start() is ignored, even when the first one was given no pictures.
    if (m_started)
        return;
    m_started = true;
    if (pictures.isEmpty()) {
        // An empty batch still reports, through a queued call on this object, so it never runs
        // inside start() and never runs after this object is deleted.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_finished)
                    m_finished(true);
            },
            Qt::QueuedConnection);
        return;
    }
    // Read once and shared by every upload of the batch; an empty stored token is passed on as it
    // is.
    const QString token = storedUploadToken();
    // Set before any upload starts, so ended() can count down to exactly zero.
    m_pending = int(pictures.size());
    for (const Picture &picture : pictures) {
        const int id = picture.id;
        auto *client = new net::ObjectStoreClient(this);
        client->put(
            picture.bytes, picture.key, token,
            [this, id](double fraction) {
                if (m_progress)
                    m_progress(id, fraction);
            },
            [this, id, client](const net::ObjectStoreClient::Result &result) {
                // Each client is parented to this object and freed once its upload has ended.
                client->deleteLater();
                ended(id, result.ok);
            });
    }
}

void PictureUploads::ended(int id, bool stored)
{
    --m_pending;
    // Stays false once any upload fails: three uploads with one failure finish with false.
    m_allStored = m_allStored && stored;
    if (m_ended)
        m_ended(id, stored);
    // Fires only at the last ending, after that picture's own ended callback.
    if (m_pending == 0 && m_finished)
        m_finished(m_allStored);
}

} // namespace velunto::kit

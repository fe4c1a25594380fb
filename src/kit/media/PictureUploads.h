#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace velunto::kit {

// The pictures of one submission, uploaded to the object store all at once, each by its own client under
// its own key, with the upload token the login stored. It tells how each upload moves and ends, then, once
// every upload has ended, whether all of them were stored. Callbacks run on the main thread, always after
// start() returned, and never once the batch (or its parent, which aborts the uploads) is gone.
//
//     auto *uploads = new PictureUploads(this);
//     uploads->setFinished([](bool allStored) {...});
//     uploads->start({{id, bytes, key}, ...});
class PictureUploads : public QObject
{
    Q_OBJECT
public:
    struct Picture
    {
        int id = 0; // the caller's own id of the picture
        QByteArray bytes;
        QString key;
    };

    explicit PictureUploads(QObject *parent = nullptr);

    void setProgress(std::function<void(int id, double fraction)> progress)
    {
        m_progress = std::move(progress);
    }
    void setUploadEnded(std::function<void(int id, bool stored)> ended) { m_ended = std::move(ended); }
    // With no picture at all, it runs (with true) once start() has returned.
    void setFinished(std::function<void(bool allStored)> finished) { m_finished = std::move(finished); }

    // Starts the uploads; a batch starts once.
    void start(const QList<Picture> &pictures);
    // Uploads that have not ended yet.
    int pending() const { return m_pending; }

    // The upload token the login stored (user defaults `qiniuToken`), used as it is.
    static QString storedUploadToken();

private:
    void ended(int id, bool stored);

    std::function<void(int, double)> m_progress;
    std::function<void(int, bool)> m_ended;
    std::function<void(bool)> m_finished;
    int m_pending = 0;
    bool m_allStored = true;
    bool m_started = false;
};

} // namespace velunto::kit

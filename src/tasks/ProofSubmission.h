#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::tasks {

// One submission of a proof report: the new pictures go to the object store, all at once, and once every
// one of them is stored the report is posted. Nothing is posted when an
// upload failed. The submission lives on its own, with its own request tool, so it goes on when its form
// closes; it tells the form (while the form exists) how each upload moves and ends, and deletes itself
// when it is over. The toasts of the outcome are its own.
class ProofSubmission : public QObject
{
    Q_OBJECT
public:
    struct Upload
    {
        int id = 0; // the form's own id of the picture
        QByteArray bytes;
        QString key;
    };
    // What is handed in: the step, the texts of its inputs and the keys of all its pictures.
    struct Report
    {
        QString stepId;
        QVariantMap texts;
        QStringList pictureKeys;
    };
    enum class Outcome {
        UploadFailed, // at least one picture is not stored; nothing was posted
        Accepted,     // the server took the report
        Refused,      // `status` false
        Unreadable,   // no readable reply
        Failed,       // transport failure or token error
    };
    struct Callbacks
    {
        std::function<void(int id, double fraction)> progress;
        std::function<void(int id, bool stored)> uploadEnded;
        std::function<void(Outcome outcome)> finished;
    };

    // `report` is posted once the uploads are done; the callbacks run only while `form` exists.
    ProofSubmission(Report report, const QList<Upload> &uploads, QObject *form, Callbacks callbacks);

    // Starts the uploads (or posts at once when there are none).
    void start();

private:
    void postDataToNet();
    void finish(Outcome outcome, const QString &toast);

    Report m_report;
    QList<Upload> m_uploads;
    QPointer<QObject> m_form;
    Callbacks m_callbacks;
    kit::DownLoadTools *m_downLoadTools;
};

} // namespace velunto::tasks

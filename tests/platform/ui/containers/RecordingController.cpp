/*
 * Records each appearance hook and the destructor as "<objectName> <hook>" in a log shared by the
 * caller. runDeferredDeletes runs the posted deferred deletes so that destructions show up in the
 * log.
 */
#include "RecordingController.h"

#include <QCoreApplication>
#include <QEvent>

namespace velunto::ui::testing {

RecordingController::RecordingController(const QString &name, QStringList *log) : m_log(log)
{
    setObjectName(name);
}

// The log must outlive every recording screen, because even the destructor writes to it.
RecordingController::~RecordingController()
{
    record(QStringLiteral("destroyed"));
}

void RecordingController::record(const QString &hook)
{
    m_log->append(objectName() + QLatin1Char(' ') + hook);
}

void RecordingController::viewDidLoad()
{
    record(QStringLiteral("didLoad"));
}

void RecordingController::viewWillAppear(bool)
{
    record(QStringLiteral("willAppear"));
}

void RecordingController::viewDidAppear(bool)
{
    record(QStringLiteral("didAppear"));
}

void RecordingController::viewWillDisappear(bool)
{
    record(QStringLiteral("willDisappear"));
}

void RecordingController::viewDidDisappear(bool)
{
    record(QStringLiteral("didDisappear"));
}

// Only DeferredDelete events are sent, so objects removed by deleteLater are destroyed without
// running any other posted event.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace velunto::ui::testing

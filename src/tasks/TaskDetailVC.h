#pragma once

#include "kit/KQBaseViewContrller.h"

#include <QVariantMap>

namespace velunto::tasks {

// A task's detail screen, opened with the task's id and step page (its content arrives with the task
// marketplace).
class TaskDetailVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit TaskDetailVC(QObject *parent = nullptr);

    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &taskId) { m_taskId = taskId; }
    QString taskWebUrl() const { return m_taskWebUrl; }
    void setTaskWebUrl(const QString &url) { m_taskWebUrl = url; }
    // The task record the screen was opened with (a list row or a banner).
    QVariantMap taskData() const { return m_taskData; }
    void setTaskData(const QVariantMap &taskData) { m_taskData = taskData; }

private:
    QString m_taskId;
    QString m_taskWebUrl;
    QVariantMap m_taskData;
};

} // namespace velunto::tasks

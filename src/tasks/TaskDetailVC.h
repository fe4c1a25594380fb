#pragma once

#include "kit/KQBaseViewContrller.h"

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

private:
    QString m_taskId;
    QString m_taskWebUrl;
};

} // namespace velunto::tasks

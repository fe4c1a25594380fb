#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace velunto::tasks {

// One step of a task, built from one element of the detail reply's `stepInfo`.
class TaskActionSHeetModel
{
public:
    // The signed-in user's state of the step.
    enum Status : qint32 { NotDone = 0, Rejected = 1, Waiting = 2, Passed = 3 };

    TaskActionSHeetModel() = default;
    // `element` is one entry of `stepInfo`; `stepNum` its position, counting from 1.
    TaskActionSHeetModel(const QVariantMap &element, qint64 stepNum);

    // "reject" 1, "wait" 2, "pass" 3; anything else (absent and empty included) 0.
    static qint32 statusFromText(const QString &text);

    QString title() const { return m_title; }
    QString actionKey() const { return m_actionKey; }
    QString stepId() const { return m_stepId; }
    QVariant stepData() const { return m_stepData; }
    qint32 status() const { return m_status; }
    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool isSelect) { m_isSelect = isSelect; }
    // Red while selected, light grey otherwise.
    QColor backColor() const;
    QVariantMap userData() const { return m_userData; }
    qint64 stepNum() const { return m_stepNum; }

private:
    QString m_title;
    QString m_actionKey;
    QString m_stepId;
    QVariant m_stepData;
    qint32 m_status = NotDone;
    bool m_isSelect = false;
    QVariantMap m_userData;
    qint64 m_stepNum = 0;
};

} // namespace velunto::tasks

/*
 * Builds one step model from a reply element by reading fixed keys. The status text is turned into
 * a Status number, and the row colour follows the selection flag.
 */
#include "TaskActionSHeetModel.h"

#include "kit/widgets/Palette.h"
#include "platform/foundation/Json.h"

namespace velunto::tasks {

TaskActionSHeetModel::TaskActionSHeetModel(const QVariantMap &element, qint64 stepNum)
    : m_title(foundation::stringValue(element, QStringLiteral("action_desc"))),
      m_actionKey(foundation::stringValue(element, QStringLiteral("action"))),
      // A missing id is an empty one, never a made-up text.
      m_stepId(foundation::stringValue(element, QStringLiteral("id"))),
      m_stepData(element.value(QStringLiteral("step_data"))),
      m_status(statusFromText(foundation::stringValue(element, QStringLiteral("user_step_status")))),
      m_userData(foundation::mapValue(element, QStringLiteral("user_data"))), m_stepNum(stepNum)
{
}

// Matching is exact and case-sensitive. "Pass" or "passed" count as NotDone, just like an absent
// field.
qint32 TaskActionSHeetModel::statusFromText(const QString &text)
{
    if (text == QLatin1String("reject"))
        return Rejected;
    if (text == QLatin1String("wait"))
        return Waiting;
    if (text == QLatin1String("pass"))
        return Passed;
    return NotDone;
}

QColor TaskActionSHeetModel::backColor() const
{
    // The flag changes only through setIsSelect, and the colour is worked out on each call, so it
    // always matches the current selection.
    return m_isSelect ? kit::palette::red() : kit::palette::paleGrey();
}

} // namespace velunto::tasks

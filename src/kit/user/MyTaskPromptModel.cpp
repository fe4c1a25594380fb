/*
 * Turns a task-prompt reply into the model's five flags, comparing each value case-sensitively
 * with "Y", so "y" or "N" leaves a flag off.
 */
#include "MyTaskPromptModel.h"

#include "platform/foundation/Json.h"

namespace velunto::kit {

void MyTaskPromptModel::setFromReplyData(const QVariantMap &data)
{
    const auto flag = [&data](const char *key) {
        return foundation::stringValue(data, QLatin1String(key)) == QLatin1String("Y");
    };
    m_all = flag("all");
    m_done = flag("done");
    m_in = flag("in");
    m_reject = flag("reject");
    m_wait = flag("wait");
}

} // namespace velunto::kit

#pragma once

#include <QLoggingCategory>

namespace velunto::kit {

// Development traces (what a page's script answered, where a touch landed). Off unless asked for:
// QT_LOGGING_RULES="velunto.trace.debug=true".
Q_DECLARE_LOGGING_CATEGORY(traceLog)

} // namespace velunto::kit

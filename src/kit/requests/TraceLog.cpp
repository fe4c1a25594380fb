/*
 * Defines the trace category, enabling only warnings and worse by default.
 */
#include "TraceLog.h"

namespace velunto::kit {

Q_LOGGING_CATEGORY(traceLog, "velunto.trace", QtWarningMsg)

} // namespace velunto::kit

/*
 * Refuses every request made to this scheme, so no page can load content through it.
 */
#include "WebBridgeSchemeHandler.h"

#include <QWebEngineUrlRequestJob>

namespace velunto::ui {

void WebBridgeSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

} // namespace velunto::ui

#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace velunto::ui {

// Stands behind the "myweb" scheme. Pages use "myweb:" addresses only to signal the app through the
// navigation veto, where they are stopped; anything that still asks the scheme for content (a picture or
// frame source) is denied.
class WebBridgeSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

} // namespace velunto::ui

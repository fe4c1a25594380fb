#pragma once

#include <QPointF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace velunto::ui {

// One page of the web engine inside a widget. The engine lives in its own module, loaded the first time a
// web view is made, so that the app starts without it; these two interfaces are all the app sees of it.
class WebEngineContent
{
public:
    struct Events
    {
        // Every navigation the page asks for (`isMainFrame` false for a frame inside the page); false keeps
        // the page where it is.
        std::function<bool(const QUrl &url, bool isMainFrame)> decideNavigation;
        std::function<void(const QUrl &url)> loadStarted;
        std::function<void()> loadStopped;
        std::function<void()> loadSucceeded;
        std::function<void(const QString &error)> loadFailed;
        // Sees each console message of the page first; true keeps it from the log.
        std::function<bool(const QString &message)> consoleMessage;
        // The page moved under the view: where its top left corner is now.
        std::function<void(const QPointF &position)> scrollPositionChanged;
    };
    using ScriptResult = std::function<void(const QVariant &result)>;

    virtual ~WebEngineContent() = default;

    virtual QWidget *widget() = 0;
    // A script run in the application's world each time a main-frame document is made.
    virtual void addDocumentScript(const QString &name, const QString &source) = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    // Shows `content` of type `mimeType` as if it came from `baseUrl` (at most kMaxContentBytes once
    // percent-encoded, with "data:", the type and a comma before it: the engine fails a larger one).
    virtual void setContent(const QByteArray &content, const QString &mimeType, const QUrl &baseUrl) = 0;
    static constexpr qsizetype kMaxContentBytes = 2 * 1024 * 1024;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
    virtual void runJavaScript(const QString &script, ScriptResult result) = 0;
};

class WebEngine
{
public:
    struct Setup
    {
        QString cachePath;
        QString storagePath;
        // Addresses of this scheme only signal the app: they reach the navigation decision, never the net.
        QByteArray bridgeScheme;
    };

    virtual ~WebEngine() = default;

    // A page inside a new widget whose parent is `parent`; deleting the content deletes the widget.
    virtual WebEngineContent *createContent(QWidget *parent, WebEngineContent::Events events) = 0;
    // Empties the HTTP cache and deletes every cookie.
    virtual void clearCachesAndCookies() = 0;
    // Starts the engine's browser side (its profile) if no page has yet: the longest part of the first page.
    virtual void start() = 0;

    // Loads the engine's module and sets the engine up on the first call; stops the app with a message
    // when the module cannot be loaded.
    static WebEngine *shared(const Setup &setup);
    // The engine when it has been loaded, else nullptr (nothing is loaded).
    static WebEngine *loaded();
};

} // namespace velunto::ui

// The module's one entry point.
#define VELUNTO_WEB_ENGINE_ENTRY "velunto_web_engine"
using VeluntoWebEngineEntry = velunto::ui::WebEngine *(*)(const velunto::ui::WebEngine::Setup &setup);

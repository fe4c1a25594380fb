#include "WebEngine.h"

#include "WebEngineSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's own: the context every other GL context of the application shares with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

#ifndef VELUNTO_WEB_ENGINE_MODULE
#define VELUNTO_WEB_ENGINE_MODULE ""
#endif

namespace velunto::ui {

namespace {

WebEngine *g_engine = nullptr;

// The engine draws through a context shared with the application's. The application object makes one only
// when asked before it exists, which would put a GL context (and a GL driver) into every launch; it is
// made here instead, before the engine's library is loaded (the library checks for it as it loads).
void ensureSharedGlContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

WebEngine *loadEngine(const WebEngine::Setup &setup)
{
    // Beside the program first (an installed app), then where the build put it.
    const QString name = QFileInfo(QStringLiteral(VELUNTO_WEB_ENGINE_MODULE)).fileName();
    QStringList candidates;
    if (!name.isEmpty())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(name)
                   << QStringLiteral(VELUNTO_WEB_ENGINE_MODULE);
    ensureSharedGlContext();
    WebEngineSandbox::applyBeforeLoading();
    QString problems;
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        auto entry = reinterpret_cast<VeluntoWebEngineEntry>(library.resolve(VELUNTO_WEB_ENGINE_ENTRY));
        if (entry)
            return entry(setup);
        problems += library.errorString() + QLatin1Char('\n');
    }
    qFatal("velunto: the web engine module (%s) could not be loaded.\n%s", qPrintable(name),
           qPrintable(problems));
    return nullptr;
}

} // namespace

WebEngine *WebEngine::shared(const Setup &setup)
{
    if (!g_engine)
        g_engine = loadEngine(setup);
    return g_engine;
}

WebEngine *WebEngine::loaded()
{
    return g_engine;
}

} // namespace velunto::ui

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

// The engine reads the format of the context shared with the application's as it starts, and expects one
// to exist. Its pages are drawn in software (EngineBackend), so the context is never created (nor is the
// application object asked for one at launch, which would put a GL driver into every launch).
void ensureSharedGlContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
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

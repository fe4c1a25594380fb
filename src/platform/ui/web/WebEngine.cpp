#include "WebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifndef VELUNTO_WEB_ENGINE_MODULE
#define VELUNTO_WEB_ENGINE_MODULE ""
#endif

namespace velunto::ui {

namespace {

WebEngine *g_engine = nullptr;

WebEngine *loadEngine(const WebEngine::Setup &setup)
{
    // Beside the program first (an installed app), then where the build put it.
    const QString name = QFileInfo(QStringLiteral(VELUNTO_WEB_ENGINE_MODULE)).fileName();
    QStringList candidates;
    if (!name.isEmpty())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(name)
                   << QStringLiteral(VELUNTO_WEB_ENGINE_MODULE);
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

/*
 * Both functions make the artifacts folder when it is missing. saveScreenshot renders the widget
 * with grab and writes a PNG there under a name reduced to characters that are allowed in file
 * names.
 */
#include "Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>

namespace velunto::testing {

QString artifactsDir()
{
    const QString configured = qEnvironmentVariable("VELUNTO_TEST_ARTIFACTS");
    const QString dir =
        configured.isEmpty() ? QDir::current().filePath(QStringLiteral("artifacts")) : configured;
    QDir().mkpath(dir);
    return dir;
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    if (!widget)
        return QString();
    QString fileName = name;
    // Every character outside letters, digits, underscore, dot and hyphen becomes an underscore:
    // "Login/Error 1" gives "Login_Error_1.png".
    fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString path = QDir(artifactsDir()).filePath(fileName + QStringLiteral(".png"));
    return widget->grab().save(path, "PNG") ? path : QString();
}

} // namespace velunto::testing

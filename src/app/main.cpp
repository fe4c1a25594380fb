// velunto: the application. Settings come from resources/velunto.conf, --config FILE, VELUNTO_<KEY>
// environment variables and --key-with-dashes options (see README.md).
#include "app/AppDelegate.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RuntimeDir.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/Window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFont>
#include <QTimer>

#include <cstdio>

using namespace velunto;

namespace {

// Settings from the command line that main uses itself; the --key settings go to Config through
// the raw arguments.
struct Options
{
    QString dataDir;
    // Left empty when --screen is not given, and main then keeps the window's own size.
    QSizeF screen;
    QString screenshot;
    QString exitScreenshot;
    QString photos;
    // -1 means no --quit-after, so no timer is started; 0 is allowed.
    int quitAfterMs = -1;
    bool quitWhenIdle = false;
};

QString applicationDescription()
{
    return QStringLiteral("Velunto, the marketplace of small paid tasks.");
}

// Both parse passes use this, so they know the same options: the early pass on the raw argv and
// the later one after Qt has taken its own.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(applicationDescription());
    // Qt's own options are single-dash words (-platform, -reverse): never letters run together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("data-dir"), QStringLiteral("Folder of the app's data."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("config"), QStringLiteral("Settings file over the defaults."),
                      QStringLiteral("FILE")});
    // Each setting name becomes an option, with underscores turned into dashes, so a_b is set with
    // --a-b VALUE.
    for (const QString &key : foundation::Config::knownKeys()) {
        QString name = key;
        name.replace(QLatin1Char('_'), QLatin1Char('-'));
        parser.addOption({name, QStringLiteral("The %1 setting.").arg(key), QStringLiteral("VALUE")});
    }
    parser.addOption({QStringLiteral("screen"), QStringLiteral("Screen size in points (default 375x667)."),
                      QStringLiteral("WxH")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Write the window as PNG once the app is idle after start."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("exit-screenshot"),
                      QStringLiteral("Write the window as PNG when the app quits."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("photos"),
                      QStringLiteral("Folder of pictures the photo picker shows (default: your Pictures)."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("quit-after"), QStringLiteral("Quit after this many milliseconds."),
                      QStringLiteral("MS")});
    parser.addOption({QStringLiteral("quit-when-idle"),
                      QStringLiteral("Quit once the first frame is painted and the app is idle (start-up "
                                     "benchmark).")});
}

// What needs no display: --help, --version and a settings file that cannot be read. Runs before the
// application object, on the command line as given. Answers the exit status, or -1 to go on.
int handleEarlyOptions(int argc, char **argv)
{
    // No application object exists yet, so the arguments are read straight from argv.
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    QCommandLineParser parser;
    addOptions(parser);
    // Unknown options (Qt's own among them) are judged once the application has taken Qt's away.
    parser.parse(arguments);
    // addHelpOption also adds --help-all, and it gives the same help text here.
    const bool help = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    if (help || parser.isSet(QStringLiteral("version"))) {
        // A core application only while printing, so the help text and version have an application
        // behind them; it is gone before main builds the QApplication.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("velunto"));
        QCoreApplication::setApplicationVersion(foundation::BundleInfo::shortVersion());
        const QString text = help
                                 ? parser.helpText()
                                 : QStringLiteral("velunto %1\n").arg(QCoreApplication::applicationVersion());
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    // Checked before any window exists, so a bad path stops the app with status 2, the same status
    // as a bad option.
    if (parser.isSet(QStringLiteral("config"))) {
        const QString path = parser.value(QStringLiteral("config"));
        const QFileInfo file(path);
        QString problem;
        if (!file.exists())
            problem = QStringLiteral("there is no such file");
        else if (file.isDir())
            problem = QStringLiteral("it is a folder");
        else if (!file.isReadable())
            problem = QStringLiteral("it cannot be read (permission denied)");
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "velunto: --config %s: %s\n", qPrintable(path), qPrintable(problem));
            return 2;
        }
    }
    return -1;
}

// Answers false after printing the reason on stderr, and main then exits with status 2. Options
// unknown even after Qt has removed its own fail here.
bool parseOptions(const QStringList &arguments, Options &options)
{
    QCommandLineParser parser;
    addOptions(parser);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "velunto: %s\n", qPrintable(parser.errorText()));
        return false;
    }

    options.dataDir = parser.value(QStringLiteral("data-dir"));
    options.screenshot = parser.value(QStringLiteral("screenshot"));
    options.exitScreenshot = parser.value(QStringLiteral("exit-screenshot"));
    options.photos = parser.value(QStringLiteral("photos"));
    options.quitWhenIdle = parser.isSet(QStringLiteral("quit-when-idle"));
    // "320x568" gives 320 and 568 and passes. "100x568" fails the 200 minimum. "320" has one part,
    // and a part that is not a number reads as 0, so both fail.
    if (parser.isSet(QStringLiteral("screen"))) {
        const QStringList parts = parser.value(QStringLiteral("screen")).split(QLatin1Char('x'));
        const int width = parts.value(0).toInt();
        const int height = parts.value(1).toInt();
        if (parts.size() != 2 || width < 200 || height < 300) {
            std::fprintf(stderr, "velunto: --screen wants WxH, e.g. 320x568\n");
            return false;
        }
        options.screen = QSizeF(width, height);
    }
    if (parser.isSet(QStringLiteral("quit-after"))) {
        bool ok = false;
        // "abc" fails on ok and "-5" on the sign; "0" quits on the first turn of the event loop.
        options.quitAfterMs = parser.value(QStringLiteral("quit-after")).toInt(&ok);
        if (!ok || options.quitAfterMs < 0) {
            std::fprintf(stderr, "velunto: --quit-after wants a number of milliseconds\n");
            return false;
        }
    }
    return true;
}

void saveScreenshot(const QString &path)
{
    ui::Window *window = ui::Window::keyWindow();
    // With no key window or an empty path it does nothing, so main calls it at exit whether or not
    // --exit-screenshot was given.
    if (!window || path.isEmpty())
        return;
    if (!window->grab().save(path, "PNG"))
        std::fprintf(stderr, "velunto: could not write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    foundation::RuntimeDir::ensure();
    // Handled before the QApplication is built, so --help, --version and a bad --config work
    // without a display.
    if (const int status = handleEarlyOptions(argc, argv); status >= 0)
        return status;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velunto"));
    QApplication::setApplicationVersion(foundation::BundleInfo::shortVersion());
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));

    Options options;
    // Reads QApplication::arguments(), from which Qt's own options are already removed.
    if (!parseOptions(QApplication::arguments(), options))
        return 2;
    if (!options.dataDir.isEmpty())
        foundation::Paths::setDataDir(options.dataDir);
    // The arguments go in as well, so Config reads the --key options of addOptions.
    foundation::Config::shared().load(QStringLiteral(":/velunto.conf"), QApplication::arguments());
    // Set after load, so --photos wins over any photos_dir read from the file, the environment or
    // a --photos-dir option.
    if (!options.photos.isEmpty())
        foundation::Config::shared().setValue(QStringLiteral("photos_dir"), options.photos);
    if (!options.screen.isEmpty())
        ui::Window::setScreenSize(options.screen);

    app::AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});

    if (!options.screenshot.isEmpty()) {
        // Once the event loop first runs out of work, the first screen is laid out and painted.
        QTimer::singleShot(0, &application, [path = options.screenshot] {
            auto *dispatcher = QAbstractEventDispatcher::instance();
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection =
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [connection, path] {
                    QObject::disconnect(*connection);
                    saveScreenshot(path);
                });
        });
    }
    if (options.quitWhenIdle) {
        // The event loop first runs out of work once the first frame is laid out and painted.
        auto *dispatcher = QAbstractEventDispatcher::instance();
        // Connected before exec, so the first idle moment ends the loop with status 0; nothing
        // disconnects it, because exit ends the loop anyway.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &application,
                         [] { QCoreApplication::exit(0); });
    }
    if (options.quitAfterMs >= 0)
        QTimer::singleShot(options.quitAfterMs, &application, &QApplication::quit);
    const int status = QApplication::exec();
    // Runs after the loop ends on every path: normal quit, --quit-after and --quit-when-idle.
    saveScreenshot(options.exitScreenshot);
    foundation::UserDefaults::standard().synchronize();
    return status;
}

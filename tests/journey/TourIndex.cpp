/*
 * Reads the project's sources to learn which classes are screens, then builds the tour's index
 * page from the pictures taken. The constructor scans every header for class declarations and
 * their first public base, and notes each header's folder and whether it holds a pure virtual
 * function. It concatenates the .cpp files so it can search them for `new`. It keeps the classes
 * that reach a screen root, adding the listed overlays whose header exists. missing() and html()
 * both compare that map against the pictures, and html() also lists what missing() reports.
 */
#include "TourIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace velunto::testing {

namespace {

// An unreadable file reads as empty text, so it contributes no classes and no `new` matches.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The heading of an area of the page.
QString areaTitle(const QString &folder)
{
    static const QMap<QString, QString> titles{{"app", "The shell"},
                                               {"account", "Account"},
                                               {"tasks", "Tasks"},
                                               {"usercentre", "The user centre"},
                                               {"circles", "Circles"},
                                               {"kit", "The kit"},
                                               {"platform/ui/containers", "The platform's containers"}};
    // A folder without a title of its own is headed by its path.
    return titles.value(folder, folder);
}

int areaOrder(const QString &folder)
{
    static const QStringList order{
        "app", "account", "tasks", "usercentre", "circles", "kit", "platform/ui/containers"};
    const int index = int(order.indexOf(folder));
    // Folders outside the list all sort after it, e.g. "platform/services" gets 7, and the stable
    // sort keeps them in the map's alphabetical order.
    return index < 0 ? int(order.size()) : index;
}

} // namespace

// BottomSelectView appears twice: any picture of the class covers the empty state, but
// "second-level" must be shown by a picture in that state.
const QList<TourIndex::Overlay> TourIndex::kOverlays{
    {"ShowBigView", {}},
    {"TaskActionSheetView", {}},
    {"ShareKit", {}},
    {"ReLoginAlert", {}},
    {"ReLoginAlertView", {}},
    {"RemoteNotification", {}},
    {"BottomSelectView", {}},
    {"BottomSelectView", "second-level"},
    {"SingleDatePickerView", {}},
    {"PhotoPicker", {}},
    {"WriteTopicVc", "photo-sheet"},
    {"TaskDetailVC", "picture-sheet"},
    {"CircleTopicListVc", "nickname-prompt"},
    {"MRVSettingVC", "clear-cache-alert"},
    {"KQModifyPassword", "relogin-alert"},
};

TourIndex::TourIndex(const QString &sourceDir)
{
    // Captures the class and the last part of its first public base only: "class A final : public
    // ui::B" gives A and B.
    static const QRegularExpression declaration(
        QStringLiteral(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:[\w]+::)*(\w+))"));
    // Tested against the whole header, so any pure virtual in it marks the header's own class
    // abstract, and only when the header declares a class of its own name.
    static const QRegularExpression pureVirtual(QStringLiteral(R"(\)\s*(?:const\s*)?=\s*0\s*;)"));
    const QDir root(sourceDir);
    QMap<QString, QString> baseOf;
    QMap<QString, QString> folderOf;
    QSet<QString> abstract;
    QString sources;
    QDirIterator it(sourceDir, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readAll(path);
        if (path.endsWith(".cpp")) {
            sources += text;
            continue;
        }
        // The folder is keyed by the header's name, so a class declared in a header named
        // otherwise gets an empty folder.
        const QString folder = QFileInfo(root.relativeFilePath(path)).path();
        const QString name = QFileInfo(path).completeBaseName();
        folderOf.insert(name, folder);
        for (auto match = declaration.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            // A class declared again later replaces its earlier base.
            baseOf.insert(found.captured(1), found.captured(2));
            if (found.captured(1) == name && pureVirtual.match(text).hasMatch())
                abstract.insert(name);
        }
    }
    const QSet<QString> roots{"KQBaseViewContrller", "TabBarController"};
    const auto isScreen = [&](QString name) {
        // At most ten steps up, so a loop of bases cannot spin forever.
        for (int depth = 0; depth < 10 && baseOf.contains(name); ++depth) {
            name = baseOf.value(name);
            if (roots.contains(name))
                return true;
        }
        return false;
    };
    QSet<QString> bases;
    for (auto entry = baseOf.cbegin(); entry != baseOf.cend(); ++entry)
        bases.insert(entry.value());
    for (auto entry = baseOf.cbegin(); entry != baseOf.cend(); ++entry) {
        const QString &name = entry.key();
        if (!isScreen(name) || abstract.contains(name) || folderOf.value(name).startsWith("platform"))
            continue;
        const QRegularExpression made(QStringLiteral(R"(\bnew\s+(?:\w+::)*%1\b)").arg(name));
        // Only a class that other classes derive from needs a `new` somewhere in the sources; a
        // leaf screen counts even if nothing makes it.
        if (bases.contains(name) && !made.match(sources).hasMatch())
            continue;
        m_screens.insert(name, folderOf.value(name));
    }
    // Overlays skip the screen rules: their header's presence is enough, even under platform.
    for (const Overlay &overlay : kOverlays) {
        if (!folderOf.contains(overlay.screen))
            continue;
        m_screens.insert(overlay.screen, folderOf.value(overlay.screen));
        if (!overlay.state.isEmpty())
            m_overlayStates << overlay;
    }
}

QStringList TourIndex::missing(const QList<Picture> &pictures) const
{
    QSet<QString> shown;
    QSet<QString> shownStates;
    for (const Picture &picture : pictures) {
        shown.insert(picture.screen);
        // A space joins class and state, giving the same key form that m_overlayStates is checked
        // by.
        shownStates.insert(picture.screen + ' ' + picture.state);
    }
    QStringList names;
    // Screens come first, in alphabetical order, followed by the overlay states in kOverlays
    // order.
    for (auto entry = m_screens.cbegin(); entry != m_screens.cend(); ++entry) {
        if (!shown.contains(entry.key()))
            names << entry.key();
    }
    for (const Overlay &overlay : m_overlayStates) {
        const QString name = overlay.screen + ' ' + overlay.state;
        if (!shownStates.contains(name))
            names << name;
    }
    return names;
}

QString TourIndex::html(const QList<Picture> &pictures, const QStringList &sizes) const
{
    // Areas in the order of the app's layers, pictures in the order of the tour within each.
    QMap<QString, QString> sections;
    for (const Picture &picture : pictures) {
        QString cells;
        for (qsizetype i = 0; i < picture.files.size(); ++i) {
            cells +=
                QStringLiteral("<figure><img src=\"%1\" width=\"%2\"><figcaption>%3</figcaption></figure>")
                    .arg(picture.files.at(i), sizes.value(i).section('x', 0, 0), sizes.value(i));
        }
        // A picture of a class that is not a known screen lands in "other", which areaOrder puts
        // last.
        sections[m_screens.value(picture.screen, QStringLiteral("other"))] +=
            QStringLiteral("<section><h3>%1 <small>%2</small></h3><div>%3</div></section>\n")
                .arg(picture.screen, picture.state, cells);
    }
    QStringList folders = sections.keys();
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString &a, const QString &b) { return areaOrder(a) < areaOrder(b); });
    QString body;
    for (const QString &folder : std::as_const(folders)) {
        body += QStringLiteral("<h2>%1 <small>src/%2</small></h2>\n%3")
                    .arg(areaTitle(folder), folder, sections.value(folder));
    }
    const QStringList absent = missing(pictures);
    // The message names every screen only when missing() returns nothing.
    body += QStringLiteral("<h2>Screens without a picture</h2>\n<p>%1</p>\n")
                .arg(absent.isEmpty() ? QStringLiteral("None: every screen class of src/ is shown.")
                                      : absent.join(QStringLiteral(", ")));
    return QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Velunto: every screen</title>\n"
                          "<style>body{font-family:sans-serif;margin:1em 2em}h2{border-bottom:1px solid #aaa}"
                          "section{display:inline-block;vertical-align:top;margin:0 2em 1.5em 0}"
                          "h3{margin:.3em 0;font-size:1em}figure{display:inline-block;margin:0 8px 0 0;"
                          "text-align:center;vertical-align:top}img{border:1px solid #ccc}"
                          "figcaption{font-size:.8em;color:#666}</style>\n%1")
        .arg(body);
}

} // namespace velunto::testing

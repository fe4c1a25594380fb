// The baseline of the start-up figures: a bare Qt Widgets program showing a phone-sized window with one
// Chinese label, quitting when its event loop first runs out of work (its first frame is painted then), as
// the app does with --quit-when-idle.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
    QLabel label(QStringLiteral("任务"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(375, 667);
    label.show();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &application, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}

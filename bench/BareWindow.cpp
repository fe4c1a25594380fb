// The baseline of the start-up figures: a bare Qt Widgets program showing a phone-sized window with one
// label, quitting once its first frame is shown and the event loop first runs out of work.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
    QLabel label(QStringLiteral("任务"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(375, 667);
    label.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}

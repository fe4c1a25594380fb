// The main() of every test executable: a QApplication on the offscreen platform with a fixed locale,
// font and scale, so that what tests measure and the pictures they save are the same on every machine.
#include "HungTestWatchdog.h"
#include "platform/foundation/RuntimeDir.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The app's and the sandbox's processes that tests start inherit it too.
    velunto::foundation::RuntimeDir::ensure();
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    qputenv("LANG", "C.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    ::testing::InitGoogleTest(&argc, argv);
    // Owned by GoogleTest's listener list from here on.
    if (const auto limit = velunto::testsupport::HungTestWatchdog::limitFromEnvironment(); limit.count() > 0)
        ::testing::UnitTest::GetInstance()->listeners().Append(
            new velunto::testsupport::HungTestWatchdog(limit));
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
    return RUN_ALL_TESTS();
}

#include "JourneyFixture.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/TextView.h"
#include "support/Drag.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>

#include <iostream>

namespace velunto::testing {
namespace {

// Random taps, drags and typed texts across the signed-in app, from a seed that is printed so that a run
// can be replayed: VELUNTO_MONKEY_SEED=<seed> VELUNTO_MONKEY_EVENTS=<count>. VELUNTO_MONKEY_FAULTS=<seed>
// runs it against a sandbox that gives 5% of its replies a fault drawn from that seed (as the journey under
// faults). The app must neither crash nor hang; the distinct screens reached are printed.
class MonkeyTest : public JourneyFixture
{
protected:
    static quint64 envNumber(const char *name, quint64 fallback)
    {
        bool ok = false;
        const quint64 value = QProcessEnvironment::systemEnvironment().value(name).toULongLong(&ok);
        return ok ? value : fallback;
    }

    QString randomText(QRandomGenerator &random)
    {
        static const QStringList pieces{"你好",
                                        "任务",
                                        "123",
                                        "abc",
                                        " ",
                                        "😀",
                                        "\n",
                                        "0.01",
                                        "'\";--",
                                        "<b>",
                                        "很长很长的一段文字很长很长的一段文字很长很长的一段文字",
                                        "13800138000"};
        QString text;
        const int count = random.bounded(1, 4);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(int(pieces.size())));
        return text;
    }

    // The demo user's login stored as the login screen stores it; against a sandbox with faults the user
    // tries again, as after a failed login.
    bool storeDemoLogin()
    {
        for (int attempt = 1;; ++attempt) {
            if (storeLogin())
                return true;
            if (!m_faultRun || attempt == 5)
                return false;
        }
    }

    // No answer of the sandbox on its way to the app: API requests and pictures.
    static bool answersTaken()
    {
        return net::HttpClient::allRequests().isEmpty() && net::ImageLoader::shared().isIdle();
    }

    // A text input showing in the window: the focused one, else one at random.
    QWidget *someInput(QRandomGenerator &random)
    {
        if (QWidget *focused = QApplication::focusWidget(); focused && appWindow()->isAncestorOf(focused))
            return focused;
        QList<QWidget *> inputs;
        for (auto *field : visibleViews<ui::TextField>(appWindow()))
            inputs << field;
        for (auto *area : visibleViews<ui::TextView>(appWindow()))
            inputs << area;
        return inputs.isEmpty() ? nullptr : inputs.at(random.bounded(int(inputs.size())));
    }
};

TEST_F(MonkeyTest, RandomTapsDragsAndTextsNeitherCrashNorHang)
{
    const quint64 seed = envNumber("VELUNTO_MONKEY_SEED", QRandomGenerator::global()->generate());
    const int events = int(envNumber("VELUNTO_MONKEY_EVENTS", 400));
    std::cout << "[monkey] seed " << seed << ", " << events << " events (replay: VELUNTO_MONKEY_SEED=" << seed
              << " VELUNTO_MONKEY_EVENTS=" << events << ")" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    QRandomGenerator random(quint32(seed ^ (seed >> 32)));
    if (const QString faults = qEnvironmentVariable("VELUNTO_MONKEY_FAULTS"); !faults.isEmpty()) {
        std::cout << "[monkey] fault seed " << faults.toStdString() << std::endl;
        RecordProperty("faults", faults.toStdString());
        ASSERT_TRUE(startFaultySandbox(faults));
    }

    ASSERT_TRUE(storeDemoLogin());
    launch();
    ASSERT_TRUE(tabBar());
    const QSizeF size = screenSize();
    QSet<QString> screens;
    for (int event = 0; event < events; ++event) {
        ASSERT_TRUE(appWindow()) << "event " << event;
        const QPoint point(random.bounded(int(size.width())), random.bounded(int(size.height())));
        const int kind = random.bounded(100);
        if (kind < 55) {
            tapAt(appWindow(), point);
        } else if (kind < 72) {
            const QPointF delta(random.bounded(-200, 200), random.bounded(-400, 400));
            drag(appWindow(), delta, random.bounded(2, 12),
                 random.bounded(2) ? Release::Fling : Release::Hold, QPointF(point));
        } else if (kind < 82) {
            if (QWidget *input = someInput(random))
                typeText(input, randomText(random));
        } else if (kind < 88) {
            goBack();
        } else if (kind < 93) {
            static const QStringList tabs{"首页", "发现", "任务", "我的"};
            selectTab(tabs.at(random.bounded(int(tabs.size()))));
        } else {
            advance(random.bounded(1, 4000));
        }
        advance(50);
        if (ui::ViewController *screen = top())
            screens.insert(QString::fromUtf8(screen->metaObject()->className()));
        // Now and then the replies on their way come in before the next event.
        if (event % 100 == 99) {
            EXPECT_TRUE(until(answersTaken, 30000)) << "event " << event << ": an answer never came";
        }
    }
    QStringList names = screens.values();
    names.sort();
    std::cout << "[monkey] " << screens.size() << " distinct screens: " << names.join(", ").toStdString()
              << std::endl;
    RecordProperty("screens", int(screens.size()));
    EXPECT_GE(screens.size(), 3);
}

} // namespace
} // namespace velunto::testing

#include "JourneyTest.h"

#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <iostream>

namespace velunto::testing {

void JourneyTest::SetUp()
{
    JourneyFixture::SetUp();
    // A number no seeded account uses, new for every journey this binary makes.
    static int journeys = 0;
    m_phone = QStringLiteral("1371%1%2")
                  .arg(QCoreApplication::applicationPid() % 10000, 4, 10, QLatin1Char('0'))
                  .arg(++journeys, 3, 10, QLatin1Char('0'));
    m_nickname = QStringLiteral("走走%1").arg(journeys);
    m_topicText = QStringLiteral("第一次做任务就拿到了奖励，开心！#%1").arg(journeys);
    m_commentText = QStringLiteral("说得对，我也试试 #%1").arg(journeys);
    // The album holds two pictures.
    m_photosDir = dataDir() + "/album";
    QDir().mkpath(m_photosDir);
    const QColor colours[] = {QColor("#F5A623"), QColor("#30C1DC")};
    for (int i = 0; i < 2; ++i) {
        QImage picture(900, 600, QImage::Format_RGB32);
        picture.fill(colours[i]);
        picture.save(QStringLiteral("%1/photo%2.png").arg(m_photosDir).arg(i));
    }
    foundation::Config::shared().setValue("photos_dir", m_photosDir);
}

bool JourneyTest::failed(const QString &what, int line)
{
    m_problem = QStringLiteral("%1 (JourneyStages.cpp:%2)").arg(what).arg(line);
    return false;
}

bool JourneyTest::runStage(const char *name, const std::function<bool()> &stage)
{
    m_stage = QString::fromUtf8(name);
    constexpr int kTries = 6;
    for (int attempt = 1;; ++attempt) {
        m_problem.clear();
        ++m_attempts;
        if (stage())
            return true;
        std::cout << "[journey] stage " << name << " attempt " << attempt << ": " << m_problem.toStdString()
                  << "\n          toasts seen: " << seenToasts().join(" | ").toStdString() << std::endl;
        if (!m_faultRun || attempt >= kTries) {
            appScreenshot(QStringLiteral("failed_%1").arg(m_stage));
            ADD_FAILURE() << "stage " << name << ": " << m_problem.toStdString();
            return false;
        }
    }
}

void JourneyTest::backToTab(const QString &tab)
{
    dismissOverlays();
    auto *tabs = qobject_cast<ui::TabBarController *>(tabBar());
    if (!tabs)
        return;
    ui::ViewController *root = appWindow()->rootViewController();
    while (root->presentedViewController() && root->presentedViewController()->presentedViewController())
        root = root->presentedViewController();
    if (root->presentedViewController())
        root->dismissViewController(false);
    settle();
    selectTab(tab);
    if (ui::NavigationController *navigation = topNavigation())
        navigation->popToRootViewControllerAnimated(false);
    settle();
}

bool JourneyTest::runJourney()
{
    // Each stage starts where the one before ended; in a fault run a stage that failed starts again from its
    // own beginning, which the `again` step restores.
    const struct
    {
        const char *name;
        bool (JourneyTest::*stage)();
        const char *againFromTab; // nullptr: the stage restores its own start
    } stages[] = {
        {"start screen", &JourneyTest::startScreen, nullptr},
        {"registration", &JourneyTest::registration, nullptr},
        {"questionnaire", &JourneyTest::questionnaire, nullptr},
        {"new user guide", &JourneyTest::newUserGuide, nullptr},
        {"home tab", &JourneyTest::homeTab, "首页"},
        {"open a task", &JourneyTest::openTask, "首页"},
        {"page step", &JourneyTest::pageStep, nullptr},
        {"proof step", &JourneyTest::proofStep, nullptr},
        {"share step", &JourneyTest::shareStep, nullptr},
        {"operator passes the steps", &JourneyTest::operatorPassesTheSteps, nullptr},
        {"my tasks", &JourneyTest::myTasks, "任务"},
        {"message centre", &JourneyTest::messageCentre, "任务"},
        {"wallet", &JourneyTest::wallet, "我的"},
        {"withdrawal", &JourneyTest::withdrawal, "我的"},
        {"withdrawal records", &JourneyTest::withdrawalRecords, "我的"},
        {"sign-in", &JourneyTest::signIn, "首页"},
        {"discover", &JourneyTest::discover, "发现"},
        {"join circles", &JourneyTest::joinCircles, "发现"},
        {"write a topic", &JourneyTest::writeTopic, "发现"},
        {"like and comment", &JourneyTest::likeAndComment, "发现"},
        {"settings", &JourneyTest::settings, "我的"},
        {"login again", &JourneyTest::loginAgain, nullptr},
        {"what the sandbox kept", &JourneyTest::whatTheSandboxKept, nullptr},
    };
    for (const auto &entry : stages) {
        bool first = true;
        const bool passed = runStage(entry.name, [&] {
            if (!first && entry.againFromTab)
                backToTab(QString::fromUtf8(entry.againFromTab));
            else if (!first)
                dismissOverlays();
            first = false;
            settle();
            return (this->*entry.stage)();
        });
        if (!passed)
            return false;
        clearToasts();
    }
    return true;
}

// The shape of every request the journey sent, one line each: method, path, whether it came over TLS, the
// names of its query items, form fields and files, and the Accept header (values change from run to run).
// VELUNTO_JOURNEY_REQUEST_LOG names a file to write it to, so that two builds' journeys can be compared.
namespace {
void writeRequestShapes(const QList<QJsonObject> &requests, const QString &fileName)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    for (const QJsonObject &request : requests) {
        QStringList files;
        for (const QJsonValue &part : request.value("files").toArray())
            files.append(part.toObject().value("name").toString());
        const QStringList line{request.value("method").toString(),
                               request.value("path").toString(),
                               request.value("secure").toBool() ? "tls" : "plain",
                               request.value("query").toObject().keys().join(','),
                               request.value("fields").toObject().keys().join(','),
                               files.join(','),
                               request.value("accept").toString()};
        file.write(line.join(' ').toUtf8() + '\n');
    }
}
} // namespace

TEST_F(JourneyTest, ANewUserFromTheStartScreenToTheCirclesAndBack)
{
    ASSERT_TRUE(runJourney());
    const QString logFile = qEnvironmentVariable("VELUNTO_JOURNEY_REQUEST_LOG");
    if (!logFile.isEmpty())
        writeRequestShapes(server().requests(), logFile);
}

// The same journey with 5% of the sandbox's replies dropped, delayed past the app's time-outs, answered 500
// or broken, drawn from a seed: the app neither crashes nor hangs, tells the user, loses nothing, and each
// stage that failed gets through when tried again. VELUNTO_JOURNEY_SEED picks the seed
// (scripts/journey-faults).
TEST_F(JourneyTest, UnderRandomFaultsEveryStageGetsThroughWhenTriedAgain)
{
    const QString seed = qEnvironmentVariable("VELUNTO_JOURNEY_SEED", QStringLiteral("1"));
    std::cout << "[journey] fault seed " << seed.toStdString() << " (replay: scripts/journey-faults "
              << seed.toStdString() << ")" << std::endl;
    RecordProperty("seed", seed.toStdString());
    ASSERT_TRUE(startFaultySandbox(seed));
    m_screenshots = false;
    const bool through = runJourney();
    std::cout << "[journey] seed " << seed.toStdString() << ": " << m_attempts
              << " stage attempts; failure texts"
              << " shown: " << seenToasts().join(" | ").toStdString() << std::endl;
    ASSERT_TRUE(through) << "seed " << seed.toStdString();
}

} // namespace velunto::testing

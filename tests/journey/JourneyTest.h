#pragma once

#include "JourneyFixture.h"

#include <QString>

#include <functional>

// A stage's check: when it does not hold, the stage ends and says what was expected.
#define JOURNEY_CHECK(condition, what)                                                                       \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            return failed(QString(what), __LINE__);                                                          \
    } while (false)

namespace velunto::tasks {
class NewUserTaskDetailVC;
}

namespace velunto::testing {

// A new user's way through the app, in stages named after what the user does. Each stage starts where the
// one before ended, checks what the screens show and what the sandbox stored, and answers whether it got
// through. In a run with random faults (m_faultRun) a stage that did not get through is tried again from
// the place it starts at.
class JourneyTest : public JourneyFixture
{
protected:
    void SetUp() override;

    // Runs the whole journey; false (with the test failed, naming the stage) when a stage did not get
    // through.
    bool runJourney();
    // Runs one stage; tries it again in a fault run.
    bool runStage(const char *name, const std::function<bool()> &stage);
    bool failed(const QString &what, int line);

    // The stages, in the order a new user meets them.
    bool startScreen();
    bool registration();
    bool questionnaire();
    bool newUserGuide();
    bool homeTab();
    bool openTask();
    bool pageStep();
    bool proofStep();
    bool shareStep();
    bool operatorPassesTheSteps();
    bool myTasks();
    bool messageCentre();
    bool wallet();
    bool withdrawal();
    bool withdrawalRecords();
    bool signIn();
    bool discover();
    bool joinCircles();
    bool writeTopic();
    bool likeAndComment();
    bool settings();
    bool loginAgain();
    // What the sandbox and the device kept at the end: everything the user did, once.
    bool whatTheSandboxKept();

    // The guided task's steps, each opened as a new user on this desktop meets it.
    bool guidedTaskSteps(tasks::NewUserTaskDetailVC *task);
    // Logs `phone` in through the login the Mine tab offers a signed-out user.
    bool loginThroughTheMineTab(const QString &phone, const QString &password);
    // Waits for `condition`; in a fault run, when it does not come, pulls the list named `listName` down (a
    // few times), as a user does when a list did not load.
    bool untilPulling(const QString &listName, const std::function<bool()> &condition);
    // The circles' feed on top (opened from the discover tab when it is not).
    bool openFeed();
    // The withdrawals the sandbox stored for the new user.
    int storedWithdrawals();

    // Where a stage that failed in a fault run starts again: overlays gone, the tab bar's `tab` at its root
    // (nothing when the tabs are not up yet).
    void backToTab(const QString &tab);
    // The user's id and balance as the sandbox keeps them (via the user's own token).
    QString phone() const { return m_phone; }

    QString m_stage;
    QString m_problem;
    QString m_phone;
    QString m_password = QStringLiteral("walk2024");
    QString m_nickname;
    QString m_topicText;
    QString m_commentText;
    QString m_balanceAfterReward;
    QString m_photosDir;
    int m_attempts = 0;
    // The automatic login after the registration failed, and the answers went with it (as designed).
    bool m_answersDropped = false;
    bool m_guideSeen = false;
    // The stages after which the app's screens are written out (journey_<stage>_375x667.png).
    bool m_screenshots = true;
};

} // namespace velunto::testing

#pragma once

#include "platform/foundation/VirtualClock.h"
#include "platform/services/RecordingUrlOpener.h"
#include "support/SandboxProcess.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace velunto::ui {
class ViewController;
class Window;
} // namespace velunto::ui

namespace velunto::testing {

// The base of screen tests. Each test gets a fresh data folder and user defaults, every stateful
// singleton of the app reset (foundation::ProcessReset), the settings pointed at the test binary's one
// sandbox, whose request log it counts from the test's start, the kit's login screen installed (the kit opens
// the real login screen), the virtual clock and a phone window of the chosen size. The app shell is not
// part of it: a binary that tests the shell adds its hooks with addSetUpStep.
//
//     TEST_F(MyScreenTest, ...) { storeLogin(); show(new MyScreen); tap(findByText(window(), "…")); ... }
class ScreenTest : public ::testing::Test
{
public:
    // The sandbox shared by every test of this binary, started on first use; tests that need a pristine
    // database start a SandboxProcess of their own.
    static SandboxProcess &sandbox();

    // Runs `step` at the end of every test's SetUp in this binary, e.g. installing the shell's hooks; call it
    // at static initialisation (ScreenTest::addSetUpStep(...) in a file of the binary).
    static void addSetUpStep(std::function<void()> step);

protected:
    void SetUp() override;
    void TearDown() override;

    // The window, made on first use at screenSize() (375 x 667 unless setScreenSize was called first).
    ui::Window &window();
    // Changes the size of the window made next; call before window() or show().
    void setScreenSize(const QSizeF &size);
    QSizeF screenSize() const { return m_screenSize; }

    // Points the app's settings (and so storeLogin) at `server`, a sandbox the test started (e.g. with its
    // own seed), instead of the shared one, for the rest of the test.
    void useSandbox(SandboxProcess &server);

    // Makes `screen` the window's root inside a navigation stack (as a tab root) and lets it appear.
    void show(ui::ViewController *screen);
    // Makes `controller` the window's root as it is.
    void showRoot(ui::ViewController *controller);

    foundation::VirtualClock &clock() { return *m_clock; }
    // Moves the virtual clock and handles what became due (animations, timers, deletions).
    void advance(int ms);
    // Brings the screens to rest for a picture of them: runs the clock until no transition moves, then waits
    // until the picture loader has delivered every picture asked for (and those the delivered ones asked
    // for in turn). False when a transition or a picture never ended.
    bool settlePictures();

    // Logs `phone` in over the wire with the login screen's own token exchange: every key of the flat
    // reply stored (null removes), `qiniuToken` restored, the push tags and alias, `myName`, the
    // `password` marker, and KQUser signed in. False when the sandbox refused.
    bool storeLogin(const QString &phone = SandboxProcess::kDemoPhone,
                    const QString &password = SandboxProcess::kDemoPassword);
    // The flat token reply of the last storeLogin.
    QVariantMap lastTokenReply() const { return m_tokenReply; }

    // Writes the window as "<suite>_<name>_<W>x<H>.png" into the artifacts folder; the file's path.
    QString screenshot(const QString &name);
    // How many pixels of the window, as a screenshot shows it, are within `tolerance` of `colour` in each
    // channel: a picture of one colour (the sandbox's pictures are) shows as many of them.
    int pixelsNear(const QColor &colour, int tolerance = 12);

    QString dataDir() const { return m_dataDir.path(); }

    // The URL opener of this test, installed as the shared one: it records what screens open and answers
    // canOpen from the schemes the test sets; nothing reaches the desktop.
    services::RecordingUrlOpener &urlOpener() { return *m_urlOpener; }

private:
    QTemporaryDir m_dataDir;
    std::unique_ptr<foundation::VirtualClock> m_clock;
    std::unique_ptr<ui::Window> m_window;
    QSizeF m_screenSize{375, 667};
    QVariantMap m_tokenReply;
    std::unique_ptr<services::RecordingUrlOpener> m_urlOpener;
};

} // namespace velunto::testing

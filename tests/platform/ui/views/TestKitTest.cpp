/*
 * Tests the support helpers used by the view tests. waitFor processes events until a condition
 * holds or gives up at a timeout. findView, findByText and visibleViews search a view tree and
 * skip hidden views. saveScreenshot writes into the folder named by VELUNTO_TEST_ARTIFACTS.
 */
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/ViewQuery.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velunto::ui;
using namespace velunto::testing;

namespace {

TEST(TestKitTest, WaitForHoldsOnEventsAndGivesUpAtTheTimeout)
{
    bool done = false;
    // The timer fires only when events are processed, so waitFor returning true shows that it runs
    // the event loop.
    QTimer::singleShot(1, [&] { done = true; });
    EXPECT_TRUE(waitFor([&] { return done; }, 2000));
    // A condition that never holds makes waitFor return false once its timeout of 20 passes.
    EXPECT_FALSE(waitFor([] { return false; }, 20));
}

TEST(TestKitTest, FindsShownViewsByNameAndText)
{
    View root(QRectF(0, 0, 200, 200));
    // Two labels share a name and text but one is hidden, so each lookup must return the shown
    // one.
    auto *hidden = new Label(QRectF(0, 0, 100, 20));
    hidden->setObjectName(QStringLiteral("titleLabel"));
    hidden->setText(QStringLiteral("任务"));
    hidden->setViewHidden(true);
    root.addSubview(hidden);
    auto *shown = new Label(QRectF(0, 30, 100, 20));
    shown->setObjectName(QStringLiteral("titleLabel"));
    shown->setText(QStringLiteral("任务"));
    root.addSubview(shown);
    auto *button = new Button(QRectF(0, 60, 100, 40));
    button->setTitle(QStringLiteral("领取"));
    root.addSubview(button);

    EXPECT_EQ(findView<Label>(&root, QStringLiteral("titleLabel")), shown);
    EXPECT_EQ(findByText(&root, QStringLiteral("任务")), shown);
    // A button is found by its title.
    EXPECT_EQ(findByText(&root, QStringLiteral("领取")), button);
    EXPECT_EQ(findByText(&root, QStringLiteral("没有")), nullptr);
    const QList<Label *> labels = visibleViews<Label>(&root);
    EXPECT_TRUE(labels.contains(shown));
    // visibleViews reaches into the button's own subviews and finds its title label.
    EXPECT_TRUE(labels.contains(button->titleLabel()));
    EXPECT_FALSE(labels.contains(hidden));
}

TEST(TestKitTest, ScreenshotsGoToTheConfiguredArtifactsFolder)
{
    QTemporaryDir dir;
    // The variable is saved and restored afterwards, so later tests see its earlier value.
    const QByteArray previous = qgetenv("VELUNTO_TEST_ARTIFACTS");
    qputenv("VELUNTO_TEST_ARTIFACTS", dir.path().toUtf8());
    View view(QRectF(0, 0, 40, 30));
    view.setBackgroundColor(Qt::red);
    // Although the name contains a space and a slash, the file must land directly in the folder.
    const QString path = saveScreenshot(&view, QStringLiteral("red box/1"));
    qputenv("VELUNTO_TEST_ARTIFACTS", previous);
    EXPECT_EQ(QFileInfo(path).dir().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(QImage(path).size(), QSize(40, 30));
}

} // namespace

/*
 * Tests NotificationCenter and its NotificationObservation handles. An observation lasts only
 * while its handle holds it; destroying, resetting or assigning over the handle ends it, and a
 * move carries it. post calls the handlers for that name in the order they were added. It skips
 * any ended during the post and leaves any added during it for the next post. A handle that
 * outlives its center turns inactive.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <optional>

namespace velunto::foundation {
namespace {

const QString kNoticeOfCenterTest = QStringLiteral("CenterTestNotice");

TEST(NotificationCenterTest, AnObservationLastsAsLongAsItsHandle)
{
    NotificationCenter center;
    int heard = 0;
    {
        const NotificationObservation observation =
            center.addObserver(kNoticeOfCenterTest, [&heard](const QVariantMap &) { ++heard; });
        EXPECT_TRUE(observation.isActive());
        center.post(kNoticeOfCenterTest);
        // A different name reaches no observer of this one, so heard stays at 1.
        center.post(QStringLiteral("another notice"));
        EXPECT_EQ(heard, 1);
    }
    center.post(kNoticeOfCenterTest);
    EXPECT_EQ(heard, 1) << "the handle's destruction ended it";

    NotificationObservation reset =
        center.addObserver(kNoticeOfCenterTest, [&heard](const QVariantMap &) { ++heard; });
    reset.reset();
    EXPECT_FALSE(reset.isActive());
    center.post(kNoticeOfCenterTest);
    EXPECT_EQ(heard, 1);
    // A call with an empty handler returns an inactive handle at once.
    EXPECT_FALSE(center.addObserver(kNoticeOfCenterTest, {}).isActive()) << "no handler, nothing observed";
}

TEST(NotificationCenterTest, AMovedHandleCarriesTheObservationAndAnAssignedOneEndsItsOwn)
{
    NotificationCenter center;
    QStringList heard;
    NotificationObservation first =
        center.addObserver(kNoticeOfCenterTest, [&heard](const QVariantMap &) { heard << "first"; });
    // The move leaves first empty, so resetting first cannot end the observation now held by
    // moved.
    NotificationObservation moved(std::move(first));
    EXPECT_FALSE(first.isActive()); // NOLINT(bugprone-use-after-move): a moved-from handle is empty
    EXPECT_TRUE(moved.isActive());
    first.reset(); // ends nothing
    center.post(kNoticeOfCenterTest);
    EXPECT_EQ(heard, QStringList{"first"});

    // Assigning over a handle ends the observation it held.
    moved = center.addObserver(kNoticeOfCenterTest, [&heard](const QVariantMap &) { heard << "second"; });
    center.post(kNoticeOfCenterTest);
    EXPECT_EQ(heard, (QStringList{"first", "second"}));
}

TEST(NotificationCenterTest, HandlersEndingObservationsWhileANoticeIsPostedAreSafe)
{
    NotificationCenter center;
    QStringList heard;
    std::optional<NotificationObservation> self;
    std::optional<NotificationObservation> later;
    // The first handler ends its own observation and the one after it; a third is added meanwhile.
    NotificationObservation added;
    // The handler ends its own observation while it is running and then still reads text and
    // appends to heard. The center must therefore not destroy a running handler before it returns.
    self = center.addObserver(kNoticeOfCenterTest, [&](const QVariantMap &info) {
        heard << "self " + info.value("n").toString();
        const QString text = info.value("n").toString(); // the handler's state outlives its observation
        self.reset();
        later.reset();
        added = center.addObserver(kNoticeOfCenterTest, [&heard](const QVariantMap &) { heard << "added"; });
        heard << "still running " + text;
    });
    later = center.addObserver(kNoticeOfCenterTest, [&heard](const QVariantMap &) { heard << "later"; });
    const NotificationObservation last =
        center.addObserver(kNoticeOfCenterTest, [&heard](const QVariantMap &) { heard << "last"; });

    center.post(kNoticeOfCenterTest, {{"n", 1}});
    EXPECT_EQ(heard, (QStringList{"self 1", "still running 1", "last"}))
        << "an observation ended during the post is not called; one added during it waits for the next";
    heard.clear();
    // Second post: only last and added remain. added runs after last because it was registered
    // later.
    center.post(kNoticeOfCenterTest, {{"n", 2}});
    EXPECT_EQ(heard, (QStringList{"last", "added"}));
}

TEST(NotificationCenterTest, AHandleThatOutlivesItsCenterEndsNothing)
{
    auto center = std::make_unique<NotificationCenter>();
    NotificationObservation observation =
        center->addObserver(kNoticeOfCenterTest, [](const QVariantMap &) {});
    // The center goes first. The handle must then report inactive, and its reset must reach no
    // freed center.
    center.reset();
    EXPECT_FALSE(observation.isActive());
    observation.reset();
}

} // namespace
} // namespace velunto::foundation

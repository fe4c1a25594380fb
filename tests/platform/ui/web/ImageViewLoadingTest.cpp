#include "platform/ui/web/ImageViewLoading.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/Paths.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/views/ImageView.h"
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"
#include "support/PictureBomb.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using velunto::ui::Image;
using velunto::ui::ImageView;
using velunto::ui::ImageViewLoading;

namespace {

QColor shownColour(const ImageView &view)
{
    return view.image().isNull() ? QColor() : view.image().toImage().pixelColor(0, 0);
}

TEST(ImageViewLoading, ShowsThePlaceholderUntilThePictureArrivesAndKeepsItWhenTheAddressIsRefused)
{
    // The shared loader keeps its disk cache under the data folder.
    static QTemporaryDir dataDir;
    velunto::foundation::Paths::setDataDir(dataDir.path());
    CannedHttpServer server;
    server.setReply(QStringLiteral("/red.png"), "image/png", CannedHttpServer::png(Qt::red));
    QImage green(1, 1, QImage::Format_RGB32);
    green.fill(Qt::green);
    const Image placeholder(green);

    ImageView view(QRectF(0, 0, 40, 40));
    int completions = 0;
    Image delivered;
    const auto completion = [&](const Image &image, const QUrl &) {
        ++completions;
        delivered = image;
    };
    ImageViewLoading::setImageWithUrl(&view, server.url(QStringLiteral("/red.png")), placeholder, completion);
    EXPECT_EQ(shownColour(view), QColor(Qt::green));
    ASSERT_TRUE(velunto::testing::waitFor([&] { return completions == 1; }));
    EXPECT_EQ(shownColour(view), QColor(Qt::red));
    EXPECT_FALSE(delivered.isNull());

    const QUrl refused = velunto::foundation::ImageAddress::url(server.url(QString()), "../red.png");
    ImageViewLoading::setImageWithUrl(&view, refused, placeholder, completion);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(delivered.isNull());
    EXPECT_EQ(shownColour(view), QColor(Qt::green));
    EXPECT_EQ(server.requestCount(QStringLiteral("/red.png")), 1);
}

// A decompression bomb (a small file of a huge picture) costs a view what it shows, even when the view is
// laid out only after its load started, and many views together hold no more than they show.
TEST(ImageViewLoading, DecodesAPictureBombAtTheSizeOfItsView)
{
    static QTemporaryDir dataDir;
    velunto::foundation::Paths::setDataDir(dataDir.path());
    velunto::net::ImageLoader::shared().cancelAllAndClearMemory();
    CannedHttpServer server;
    constexpr int kViews = 8;
    for (int i = 0; i < kViews; ++i) {
        server.setReply(QStringLiteral("/bomb%1.png").arg(i), "image/png",
                        velunto::testing::pictureBombPng({3000, 3000}));
    }
    std::vector<std::unique_ptr<ImageView>> views;
    for (int i = 0; i < kViews; ++i) {
        // Half of them get their frame only after the load started, as a table cell lays itself out.
        auto view = std::make_unique<ImageView>(i % 2 ? QRectF() : QRectF(0, 0, 60, 30));
        ImageViewLoading::setImageWithUrl(view.get(), server.url(QStringLiteral("/bomb%1.png").arg(i)));
        view->setFrame(QRectF(0, 0, 60, 30));
        views.push_back(std::move(view));
    }
    ASSERT_TRUE(velunto::testing::waitFor([&] {
        return std::all_of(views.begin(), views.end(),
                           [](const auto &view) { return !view->image().isNull(); });
    }));

    qsizetype held = 0;
    for (const auto &view : views) {
        const QImage decoded = view->image().toImage();
        EXPECT_EQ(decoded.size(), QSize(60, 60));
        held += decoded.sizeInBytes();
    }
    EXPECT_LE(held, kViews * 60 * 60 * 4);
    // The memory cache shares the views' pictures: it holds nothing beside them.
    EXPECT_LE(velunto::net::ImageLoader::shared().memoryCacheBytes(), held);
}

} // namespace

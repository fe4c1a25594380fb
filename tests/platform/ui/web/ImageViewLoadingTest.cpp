#include "platform/ui/web/ImageViewLoading.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/views/ImageView.h"
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace

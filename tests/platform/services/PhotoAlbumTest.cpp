/*
 * Checks PhotoAlbum::saveImage, which writes an image under the folder set by setFolder and hands
 * a Result to a completion tied to a context object. saveAndWait turns one save into a returned
 * result and fails the test if the completion runs before saveImage returns. The tests cover
 * generated file names, a null image, a folder that cannot be made, and a context destroyed before
 * delivery.
 */
#include "platform/services/PhotoAlbum.h"
#include "support/EventWait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace velunto;
using services::PhotoAlbum;

namespace {

std::optional<PhotoAlbum::Result> saveAndWait(const QImage &image, QObject *context)
{
    std::optional<PhotoAlbum::Result> result;
    // returned is set only after saveImage returns, so a completion run inside the call fails the
    // test; if the wait runs out, the empty optional comes back and callers assert on it.
    bool returned = false;
    PhotoAlbum::saveImage(image, context, [&](const PhotoAlbum::Result &r) {
        EXPECT_TRUE(returned) << "completed inside the call";
        result = r;
    });
    returned = true;
    velunto::testing::waitFor([&] { return result.has_value(); });
    return result;
}

// The album's folder a test points elsewhere is the default again after it, whatever the test's end.
class PhotoAlbumTest : public ::testing::Test
{
protected:
    void TearDown() override { PhotoAlbum::setFolder(QString()); }
};

} // namespace

TEST_F(PhotoAlbumTest, SavesUnderGeneratedNamesOrReportsTheDomain)
{
    QTemporaryDir dir;
    // A nested folder that does not exist yet; the first save must create it.
    PhotoAlbum::setFolder(dir.filePath("Pictures/Velunto"));
    QObject context;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);

    const auto first = saveAndWait(picture, &context);
    const auto second = saveAndWait(picture, &context);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->ok && second->ok);
    EXPECT_NE(first->path, second->path);
    EXPECT_TRUE(first->path.startsWith(dir.filePath("Pictures/Velunto/velunto_")));
    EXPECT_EQ(QImage(first->path).size(), QSize(40, 30));

    const auto nullPicture = saveAndWait(QImage(), &context);
    ASSERT_TRUE(nullPicture);
    EXPECT_FALSE(nullPicture->ok);
    EXPECT_EQ(nullPicture->errorDomain, PhotoAlbum::kErrorDomain);

    // A folder that cannot be made (a file stands in its way).
    QFile blocker(dir.filePath("blocked"));
    // A plain file named blocked makes blocked/Velunto impossible to create, so the save must fail
    // with an error domain.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PhotoAlbum::setFolder(dir.filePath("blocked/Velunto"));
    const auto unwritable = saveAndWait(picture, &context);
    ASSERT_TRUE(unwritable);
    EXPECT_FALSE(unwritable->ok);
    EXPECT_EQ(unwritable->errorDomain, "VeluntoPhotoAlbumErrorDomain");
}

TEST_F(PhotoAlbumTest, NothingIsDeliveredOnceTheContextIsGone)
{
    QTemporaryDir dir;
    PhotoAlbum::setFolder(dir.path());
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    auto context = std::make_unique<QObject>();
    bool called = false;
    PhotoAlbum::saveImage(picture, context.get(), [&](const PhotoAlbum::Result &) { called = true; });
    context.reset();
    // The file still lands; the completion never runs.
    velunto::testing::waitFor([&] { return !QDir(dir.path()).entryList({"*.png"}, QDir::Files).isEmpty(); });
    // One more pass of events after the file appears gives any queued completion its chance to run
    // before the check.
    velunto::testing::processEvents();
    EXPECT_FALSE(called);
}

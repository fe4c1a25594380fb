/*
 * Tests PhotoPicker, presented over a root screen in a window driven by a virtual clock. Pictures
 * come either from the folder set under the "photos_dir" config key or from setPhotos. The tests
 * tap cells to tick photos up to the maximum given to the constructor. "完成" must hand the ticked
 * pictures over in index order and "取消" must report a cancel; either way the picker is then
 * dismissed.
 */
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"
#include "support/ExifJpeg.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velunto::ui {
namespace {

// Fills the image with the color and draws a white ellipse inset by a quarter of each side; for
// 300x200 the ellipse fits the rect at (75, 50) sized 150x100.
QImage drawn(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(
        QRect(QPoint(0, 0), size)
            .adjusted(size.width() / 4, size.height() / 4, -size.width() / 4, -size.height() / 4));
    return image;
}

class PhotoPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    // The album folder a test points the picker at goes with it, whatever the test's end.
    void TearDown() override { foundation::Config::shared().setValue("photos_dir", QString()); }
    void present(PhotoPicker *picker)
    {
        root->presentViewController(picker, true);
        // Advancing by one transition length completes the present, so cells can be tapped at
        // once.
        clock.advance(ViewControllerTransition::kDurationMs);
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writePng(const QString &name, const QImage &image)
    {
        ASSERT_TRUE(image.save(folder.filePath(name), "PNG"));
    }
    // A cell counts as ticked when the "photoTick" view next to it, under the same parent, is not
    // hidden.
    bool ticked(PhotoPicker &picker, int index)
    {
        return !picker.cellAt(index)->parentWidget()->findChild<View *>("photoTick")->isViewHidden();
    }

    foundation::VirtualClock clock;
    Window window;
    ViewController *root = new ViewController;
    QTemporaryDir folder;
};

TEST_F(PhotoPickerTest, ShowsTheFolderAndHandsOverTheTickedPictures)
{
    writePng("photo10.png", drawn({300, 200}, Qt::darkCyan));
    writePng("photo2.png", drawn({200, 300}, Qt::darkMagenta));
    write("camera.jpg", velunto::testing::exifJpeg(drawn({40, 20}, Qt::darkYellow)));
    write("broken.png", "not a picture at all");
    write("notes.txt", "text");
    writePng("photo3.png", drawn({120, 120}, Qt::darkGreen));
    foundation::Config::shared().setValue("photos_dir", folder.path());

    auto *picker = new PhotoPicker(2);
    EXPECT_EQ(picker->folder(), folder.path());
    QList<PhotoPicker::Photo> handed;
    int finished = 0;
    picker->setDidFinishPicking([&](const QList<PhotoPicker::Photo> &photos) {
        handed = photos;
        ++finished;
    });
    QPointer<PhotoPicker> alive(picker);
    present(picker);
    // The unreadable file and the text file are left out, and the names come in natural order, so
    // photo10 follows photo3 rather than photo2.
    EXPECT_EQ(picker->photoNames(), (QStringList{"camera.jpg", "photo2.png", "photo3.png", "photo10.png"}));
    EXPECT_TRUE(velunto::testing::findByText(picker->view(), "photo10.png"));

    // Up to the maximum: a third tick is refused; unticking frees a place.
    for (const int index : {3, 0, 1})
        velunto::testing::tap(picker->cellAt(index));
    // Indexes 3 and 0 are ticked, then 1 is refused because the maximum of 2 is reached; the
    // result lists the indexes in ascending order.
    EXPECT_EQ(picker->selectedIndexes(), (QList<int>{0, 3}));
    EXPECT_FALSE(ticked(*picker, 1));
    EXPECT_TRUE(velunto::testing::findByText(picker->view(), "2/2"));
    velunto::testing::saveScreenshot(&window, "PhotoPicker_ticked_375x667");
    velunto::testing::tap(picker->cellAt(3));
    // Unticking 3 frees a place, so 2 can now be ticked, which gives {0, 2}.
    velunto::testing::tap(picker->cellAt(2));
    EXPECT_EQ(picker->selectedIndexes(), (QList<int>{0, 2}));

    velunto::testing::tap(velunto::testing::findByText(picker->view(), "完成"));
    ASSERT_EQ(finished, 1);
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].name, "camera.jpg");
    // The 40x20 JPEG comes back as 20x40, so its EXIF orientation has turned it.
    EXPECT_EQ(handed[0].image.size(), QSize(20, 40)) << "EXIF orientation applied";
    EXPECT_EQ(handed[1].name, "photo3.png");
    EXPECT_EQ(handed[1].image.size(), QSize(120, 120));
    clock.advance(ViewControllerTransition::kDurationMs);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PhotoPickerTest, InjectedPicturesAndCancel)
{
    auto *picker = new PhotoPicker(6);
    // The entry with a null image is dropped, as the list of names below shows.
    picker->setPhotos(
        {{"a.png", drawn({64, 48}, Qt::red)}, {"null.png", QImage()}, {"b.png", drawn({48, 64}, Qt::blue)}});
    int finished = 0;
    int cancelled = 0;
    picker->setDidFinishPicking([&](const QList<PhotoPicker::Photo> &) { ++finished; });
    picker->setDidCancel([&] { ++cancelled; });
    present(picker);
    EXPECT_EQ(picker->photoNames(), (QStringList{"a.png", "b.png"}));

    // Nothing ticked: "完成" does nothing.
    velunto::testing::tap(velunto::testing::findByText(picker->view(), "完成"));
    EXPECT_EQ(finished, 0);
    // Ticking a photo before cancelling still produces a cancel only, with no call to the finish
    // callback.
    velunto::testing::tap(picker->cellAt(1));
    velunto::testing::tap(velunto::testing::findByText(picker->view(), "取消"));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(finished, 0);
    clock.advance(ViewControllerTransition::kDurationMs);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
} // namespace velunto::ui

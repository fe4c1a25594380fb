#pragma once

#include <functional>

class QImage;
class QObject;

namespace velunto::ui {
class ActionSheetDelegate;
}

namespace velunto::account {

// Where a new avatar comes from: the sheet "相机" / "相册", and the photo library that "相册" opens for one
// picture. There is no camera here: "相机" says so.
class AvatarSource
{
public:
    static constexpr int kCameraIndex = 0;
    static constexpr int kLibraryIndex = 1;

    // Puts up the sheet, reporting to `delegate`.
    static void showSheet(ui::ActionSheetDelegate *delegate);
    // What the sheet's button `buttonIndex` does: "相机" tells that there is no camera, "相册" opens the
    // photo library over the top of the key window's presentation chain; the picture picked there reaches
    // `picked` while `owner` lives.
    static void sheetClicked(int buttonIndex, QObject *owner, std::function<void(const QImage &)> picked);
};

} // namespace velunto::account

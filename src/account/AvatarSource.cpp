/*
 * showSheet() shows a sheet with camera and library choices for the given delegate, and
 * sheetClicked() acts on a tapped index. The camera index only shows a toast, while the library
 * index opens a photo picker on the topmost presented controller.
 */
#include "AvatarSource.h"

#include "kit/media/CameraUnavailable.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/containers/ViewController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ActionSheet.h"

#include <QPointer>

namespace velunto::account {

void AvatarSource::showSheet(ui::ActionSheetDelegate *delegate)
{
    auto *sheet = new ui::ActionSheet(QString(), delegate, QStringLiteral("取消"), QStringLiteral("相机"),
                                      {QStringLiteral("相册")});
    sheet->show();
}

void AvatarSource::sheetClicked(int buttonIndex, QObject *owner, std::function<void(const QImage &)> picked)
{
    if (buttonIndex == kCameraIndex)
        kit::CameraUnavailable::toast();
    if (buttonIndex != kLibraryIndex)
        return;
    ui::Window *window = ui::Window::keyWindow();
    ui::ViewController *root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    auto *picker = new ui::PhotoPicker(1);
    picker->setDidFinishPicking([owner = QPointer<QObject>(owner),
                                 picked = std::move(picked)](const QList<ui::PhotoPicker::Photo> &photos) {
        // `owner` is watched through a QPointer, so nothing is called if the owner is destroyed
        // before the pick finishes, the pick is empty, or the first image is null.
        if (owner && !photos.isEmpty() && !photos.first().image.isNull())
            picked(photos.first().image);
    });
    root->topOfPresentationChain()->presentViewController(picker, false);
}

} // namespace velunto::account

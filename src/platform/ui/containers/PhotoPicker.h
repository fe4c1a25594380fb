#pragma once

#include "ViewController.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

namespace velunto::ui {

class Button;
class Label;
class ScrollView;
class View;

// The photo library's picker, in the window: a grid of the pictures of a folder with their file names;
// a tap ticks or unticks a picture, up to the maximum; "完成" hands over the ticked pictures (in the grid's
// order) and "取消" nothing, and either takes the picker away. Present it modally:
//
//     auto *picker = new PhotoPicker(6 - taken);
//     picker->setDidFinishPicking([](const QList<PhotoPicker::Photo> &photos) {...});
//     presentViewController(picker, true);
//
// Pictures are decoded with their EXIF orientation under the allocation limit (foundation::PictureReader);
// files that are not readable pictures are left out.
class PhotoPicker : public ViewController
{
    Q_OBJECT
public:
    struct Photo
    {
        QString name;
        QImage image;
    };
    using Completion = std::function<void(const QList<Photo> &photos)>;

    static constexpr qreal kBarHeight = 64; // the status band and the bar

    explicit PhotoPicker(int maximumCount, QObject *parent = nullptr);
    ~PhotoPicker() override;

    // The folder shown unless setFolder or setPhotos: the `photos_dir` setting (--photos DIR), else the
    // user's Pictures.
    static QString defaultFolder();
    void setFolder(const QString &path) { m_folder = path; }
    QString folder() const { return m_folder; }
    // Shows these pictures instead of a folder's (tests); call before the view loads.
    void setPhotos(const QList<Photo> &photos);

    void setDidFinishPicking(Completion completion) { m_didFinish = std::move(completion); }
    void setDidCancel(std::function<void()> didCancel) { m_didCancel = std::move(didCancel); }

    int maximumCount() const { return m_maximumCount; }
    // The pictures shown (after the view loaded), their names and which are ticked, in grid order.
    QStringList photoNames() const;
    QList<int> selectedIndexes() const;
    // The cell of picture `index` (objectName "photoCell"), for taps.
    Button *cellAt(int index) const;

protected:
    void viewDidLoad() override;

private:
    struct Entry
    {
        QString name;
        QString path; // empty for injected pictures
        QImage image; // injected pictures only; folder pictures are read again when handed over
        QImage thumbnail;
        bool selected = false;
    };

    void loadFolder();
    void buildGrid();
    void toggle(int index);
    void updateBar();
    void finish();
    void cancel();

    int m_maximumCount;
    QString m_folder;
    bool m_injected = false;
    QList<Entry> m_entries;
    QList<Button *> m_cells;
    QList<View *> m_ticks;
    View *m_bar = nullptr;
    Label *m_titleLabel = nullptr;
    Button *m_cancelButton = nullptr;
    Button *m_doneButton = nullptr;
    ScrollView *m_grid = nullptr;
    Completion m_didFinish;
    std::function<void()> m_didCancel;
};

} // namespace velunto::ui

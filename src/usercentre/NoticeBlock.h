#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

class QWidget;

namespace velunto::ui {
class ImageView;
class Label;
} // namespace velunto::ui

namespace velunto::usercentre {

// The middle of a page with nothing to show yet: a picture half the page wide ending at the page's middle,
// a title of 17 under it and a grey hint of 14 under that. The caller adds the views to the page.
struct NoticeBlock
{
    ui::ImageView *picture = nullptr;
    ui::Label *title = nullptr;
    ui::Label *hint = nullptr;

    // Laid out for a page of `size`.
    static NoticeBlock make(const QSizeF &size, const QString &pictureName, const QString &title,
                            const QString &hint);
    // The picture, the title and the hint.
    QList<QWidget *> views() const;
};

} // namespace velunto::usercentre

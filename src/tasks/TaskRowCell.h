#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

#include <QVariantMap>

namespace velunto::ui {
class ImageView;
class Label;
} // namespace velunto::ui

namespace velunto::tasks {

// What the rows of the task lists share: a white 94-point row that is never shown selected, with the task's
// logo (filling its frame, clipped) and its title (17 points, dark, cut at the end). The rows place them.
class TaskRowCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 94;

    ui::ImageView *iconImageView() const { return m_iconImageView; }
    ui::Label *titleLabel() const { return m_titleLabel; }

    void prepareForReuse() override;

protected:
    explicit TaskRowCell(const QString &reuseIdentifier, QWidget *parent);

    // Shows the record's logo (`logo_url`) and title.
    void setLogoAndTitle(const QVariantMap &record);

    ui::ImageView *m_iconImageView;
    ui::Label *m_titleLabel;
};

} // namespace velunto::tasks

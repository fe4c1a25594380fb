#pragma once

#include "platform/ui/views/View.h"

namespace velunto::ui {

class ImageView;
class Label;

// A row of a table. Subviews go into contentView(); the standard labels and picture are made on first use
// and laid out by the cell's style. A table keeps cells that scroll out of view for reuse under their
// reuse identifier and calls prepareForReuse before it hands one out again.
class TableViewCell : public View
{
    Q_OBJECT
public:
    enum class Style {
        Default,  // picture, then the text
        Value1,   // text on the left, detail text right-aligned in gray
        Value2,   // detail text in blue on the left, text after it
        Subtitle, // text with the detail text in a smaller font under it
    };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class AccessoryType { None, DisclosureIndicator };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);
    ~TableViewCell() override;

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View *contentView() const { return m_contentView; }
    Label *textLabel();
    Label *detailTextLabel();
    ImageView *imageView();

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);

    // The line along the bottom edge; set by the table from its separator style and colour.
    void setSeparator(bool shown, const QColor &color, qreal leftInset);

    // Runs when the table hands the cell out again; resets the selection. Subclasses that override it
    // call it.
    virtual void prepareForReuse();

protected:
    void layoutSubviews() override;
    void drawContent(QPainter &painter) override;

private:
    void layoutStandardViews(const QRectF &area);

    Style m_style;
    QString m_reuseIdentifier;
    View *m_contentView;
    Label *m_textLabel = nullptr;
    Label *m_detailTextLabel = nullptr;
    ImageView *m_imageView = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    AccessoryType m_accessoryType = AccessoryType::None;
    bool m_selected = false;
    bool m_separatorShown = false;
    QColor m_separatorColor;
    qreal m_separatorInset = 0;
};

} // namespace velunto::ui

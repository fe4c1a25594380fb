#pragma once

#include "platform/ui/views/TextView.h"

namespace velunto::ui {
class Label;
}

namespace velunto::kit {

// A text view that shows a light-gray placeholder at its top left while its text is empty.
class KQTextView : public ui::TextView
{
    Q_OBJECT
public:
    explicit KQTextView(const QRectF &frame, QWidget *parent = nullptr);

    void setPlaceholder(const QString &placeholder);
    // Sets the text and shows the placeholder exactly when it is empty.
    void setText(const QString &text);
    // Screens may style or fill the placeholder directly.
    ui::Label *placeholderLabel() const { return m_placeholderLabel; }

protected:
    void layoutSubviews() override;

private:
    void layoutPlaceholder();
    void updatePlaceholderVisibility();

    ui::Label *m_placeholderLabel;
};

} // namespace velunto::kit

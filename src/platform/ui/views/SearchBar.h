#pragma once

#include "SearchBarDelegate.h"
#include "View.h"
#include "WeakDelegate.h"

#include <QPointer>

namespace velunto::ui {

class Button;
class TextField;

// A search field with a placeholder and, when shown, a cancel button at its right. Return in the field
// is the search button. The bar has no background of its own: it lies on whatever is behind it.
class SearchBar : public View
{
    Q_OBJECT
public:
    static constexpr qreal kCancelWidth = 50;

    explicit SearchBar(const QRectF &frame, QWidget *parent = nullptr);

    SearchBarDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SearchBarDelegate *delegate) { m_delegate = delegate; }

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    bool showsCancelButton() const { return m_showsCancelButton; }
    void setShowsCancelButton(bool shows);
    // The colour of the cancel button's title ("取消").
    void setCancelTitleColor(const QColor &color);

    TextField *textField() const { return m_textField; }
    Button *cancelButton() const { return m_cancelButton; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

protected:
    void layoutSubviews() override;

private:
    WeakDelegate<SearchBarDelegate> m_delegate;
    TextField *m_textField;
    Button *m_cancelButton;
    bool m_showsCancelButton = false;
};

} // namespace velunto::ui

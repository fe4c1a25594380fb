#pragma once

#include "TextChange.h"
#include "View.h"

#include <QFont>
#include <functional>

class QLineEdit;

namespace velunto::ui {

// A one-line text input. Every edit by the user (typing, pasting, deleting, the clear button) first asks
// the veto hook, which may refuse it whole; text set from code is not asked.
class TextField : public View
{
    Q_OBJECT
public:
    enum class KeyboardType { Default, NumberPad, DecimalPad, PhonePad, EmailAddress };
    enum class ClearButtonMode { Never, WhileEditing };
    // The range of the current text to be replaced and its replacement; false refuses the edit.
    using ChangeVeto = std::function<bool(const TextRange &range, const QString &replacement)>;

    explicit TextField(QWidget *parent = nullptr);
    explicit TextField(const QRectF &frame, QWidget *parent = nullptr);
    ~TextField() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const;
    void setPlaceholderColor(const QColor &color);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);
    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    ClearButtonMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(ClearButtonMode mode);
    // A view at the left edge, centred vertically (the field takes ownership); the text starts after it.
    QWidget *leftView() const { return m_leftView; }
    void setLeftView(QWidget *view);

    void setShouldChangeCharacters(ChangeVeto veto) { m_veto = std::move(veto); }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // The editing widget underneath.
    QLineEdit *lineEdit() const { return m_lineEdit; }

signals:
    // The user changed the text (an edit the veto let through).
    void editingChanged();
    void returnKeyPressed();

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool accepts(const QString &proposed) const;
    void updateClearButton();

    QLineEdit *m_lineEdit;
    QWidget *m_leftView = nullptr;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ClearButtonMode m_clearButtonMode = ClearButtonMode::Never;
    ChangeVeto m_veto;
    // The text as last accepted: while the line edit asks about an edit, it already holds the new text.
    QString m_text;
    bool m_settingText = false;
};

} // namespace velunto::ui

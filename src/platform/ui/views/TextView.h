#pragma once

#include "TextChange.h"
#include "View.h"

#include <QFont>
#include <functional>

class QPlainTextEdit;

namespace velunto::ui {

// A multi-line plain-text input. As with TextField, every edit by the user first asks the veto hook; text
// set from code is not asked.
class TextView : public View
{
    Q_OBJECT
public:
    using ChangeVeto = std::function<bool(const TextRange &range, const QString &replacement)>;

    explicit TextView(QWidget *parent = nullptr);
    explicit TextView(const QRectF &frame, QWidget *parent = nullptr);
    ~TextView() override;

    QString text() const;
    void setText(const QString &text);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    bool isEditable() const;
    void setEditable(bool editable);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);

    void setShouldChangeCharacters(ChangeVeto veto) { m_veto = std::move(veto); }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // The editing widget underneath.
    QPlainTextEdit *editor() const { return m_editor; }

signals:
    // The text changed, by the user or from code.
    void textChanged();

protected:
    void layoutSubviews() override;

private:
    void onContentsChanged();

    QPlainTextEdit *m_editor;
    ChangeVeto m_veto;
    QString m_acceptedText;
    bool m_settingText = false;
    bool m_scrollEnabled = true;
};

} // namespace velunto::ui

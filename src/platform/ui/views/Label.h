#pragma once

#include "LineBreakMode.h"
#include "View.h"

#include <QFont>
#include <QStringList>

namespace velunto::ui {

// A view that shows plain text (never rich text: markup in the text shows as it is). By default one line in
// the system font of 17 points, black, left aligned, its tail truncated; the text block is centred
// vertically in the bounds. Taps pass through it to the views behind unless it is made interactive.
class Label : public View
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QRectF &frame, QWidget *parent = nullptr);

    // A stretch of text in its own colour (an invalid colour: the label's text colour).
    struct TextRun
    {
        QString text;
        QColor color;
    };

    QString text() const { return m_text; }
    // Plain text in the label's text colour; forgets any runs.
    void setText(const QString &text);
    // Shows the runs one after the other as the label's text, each in its colour; still plain text.
    void setTextRuns(const QList<TextRun> &runs);
    QList<TextRun> textRuns() const { return m_runs; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    // 0: as many lines as the text needs.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    // The size the text needs: a single-line label ignores the width of `size`, others wrap within it.
    QSizeF sizeThatFits(const QSizeF &size) const;
    // Keeps the origin and takes the size that fits the current width.
    void sizeToFit();

    // The lines as they show in the current bounds.
    QStringList displayedLines() const;

signals:
    // The text, font, number of lines or line breaking changed: the size the text needs may have too.
    void textLayoutChanged();

protected:
    void drawContent(QPainter &painter) override;

private:
    QString m_text;
    QList<TextRun> m_runs;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
};

} // namespace velunto::ui

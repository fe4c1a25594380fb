/*
 * Holds plain text, optionally as coloured runs, with its font, colour, alignment, line count and
 * break mode, and hands them to TextLines both to measure and to draw. Setters that can change the
 * text's size emit textLayoutChanged; colour and alignment setters only repaint.
 */
#include "Label.h"

#include "Font.h"
#include "TextLines.h"

#include <QPainter>
#include <cmath>

namespace velunto::ui {

Label::Label(QWidget *parent) : View(parent), m_font(Font::systemFont(Font::kDefaultSize))
{
    // Taps pass through a label to the views behind it unless it is made interactive.
    setUserInteractionEnabled(false);
}

Label::Label(const QRectF &frame, QWidget *parent) : Label(parent)
{
    setFrame(frame);
}

void Label::setText(const QString &text)
{
    // Runs are always dropped; an unchanged text then repaints only if runs were dropped, and
    // emits nothing.
    const bool hadRuns = !m_runs.isEmpty();
    m_runs.clear();
    if (text == m_text) {
        if (hadRuns)
            update();
        return;
    }
    m_text = text;
    update();
    emit textLayoutChanged();
}

void Label::setTextRuns(const QList<TextRun> &runs)
{
    QString text;
    for (const TextRun &run : runs)
        text += run.text;
    // setText clears the runs, so they must be stored after it.
    setText(text);
    m_runs = runs;
    update();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    update();
    emit textLayoutChanged();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped, so the text block always stays vertically centred.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = qMax(0, lines);
    update();
    emit textLayoutChanged();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    update();
    emit textLayoutChanged();
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    const qreal width = m_numberOfLines == 1 ? 0 : size.width();
    const QSizeF needed = TextLines(m_text, m_font, width, m_lineBreakMode, m_numberOfLines).size();
    // Whole points, as views are placed on whole points, but never wider than the width wrapped within:
    // a wider box could take another word on a line and break differently.
    qreal fitWidth = std::ceil(needed.width());
    // A need of 99.2 within a width of 99.5 rounds up to 100, so it is capped at 99.5.
    if (width > 0)
        fitWidth = qMin(fitWidth, width);
    return QSizeF(fitWidth, std::ceil(needed.height()));
}

void Label::sizeToFit()
{
    setFrame(QRectF(frame().topLeft(), sizeThatFits(QSizeF(width(), 0))));
}

QStringList Label::displayedLines() const
{
    return TextLines(m_text, m_font, width(), m_lineBreakMode, m_numberOfLines, height()).lineTexts();
}

void Label::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    QList<TextLines::ColourRange> colours;
    int start = 0;
    for (const TextRun &run : m_runs) {
        if (run.color.isValid())
            colours << TextLines::ColourRange{start, int(run.text.size()), run.color};
        start += int(run.text.size());
    }
    const TextLines lines(m_text, m_font, width(), m_lineBreakMode, m_numberOfLines, height(), colours);
    lines.draw(painter, bounds(), m_alignment, m_textColor);
}

} // namespace velunto::ui

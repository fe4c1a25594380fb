/*
 * Breaks text into lines with QTextLayout and counts how many of them fit the line and height
 * limits. When the tail is truncated, it builds a second one-line layout that holds the last
 * visible line with an ellipsis. lineWidth, lineTexts and draw all use that tail layout for the
 * last visible line, so size, texts and drawing agree. Only the constructor lays out; the other
 * methods read its results.
 */
#include "TextLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace velunto::ui {

namespace {
// Wide enough for any text, small enough for the layout engine's fixed-point numbers.
constexpr qreal kUnlimitedWidth = 1e6;
// Absorbs the rounding of line heights when a height limit is exactly a multiple of them.
constexpr qreal kHeightTolerance = 0.01;
} // namespace

TextLines::TextLines(const QString &text, const QFont &font, qreal width, LineBreakMode mode, int maxLines,
                     qreal maxHeight, const QList<ColourRange> &colours)
{
    // Empty text builds no layout: counts and size stay zero, so lineTexts is empty and draw
    // returns at once.
    if (text.isEmpty())
        return;
    m_text = text;
    // "\r\n" is replaced first so that it becomes one separator, not two; QTextLayout breaks a
    // line at each LineSeparator.
    m_text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    const qreal limit = width > 0 ? width : kUnlimitedWidth;
    m_layout = std::make_unique<QTextLayout>(m_text, font);
    QTextOption option;
    // CharWrap breaks anywhere. Every other mode, TruncateTail included, wraps at word boundaries
    // and breaks inside a word only when the word cannot fit.
    option.setWrapMode(mode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const ColourRange &range : colours) {
        QTextLayout::FormatRange format;
        format.start = range.start;
        format.length = range.length;
        format.format.setForeground(range.color);
        formats << format;
    }
    m_layout->setFormats(formats);
    m_layout->beginLayout();
    qreal y = 0;
    qreal visibleHeight = 0;
    // Every line is laid out even past the limits, so m_totalCount counts all the lines the text
    // needs and isTruncated can compare the two counts.
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(limit);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++m_totalCount;
        const bool withinLines = maxLines <= 0 || m_totalCount <= maxLines;
        const bool withinHeight = maxHeight <= 0 || y <= maxHeight + kHeightTolerance;
        if (withinLines && (withinHeight || m_totalCount == 1)) {
            m_visibleCount = m_totalCount;
            visibleHeight = y;
        }
    }
    m_layout->endLayout();

    if (isTruncated() && mode == LineBreakMode::TruncateTail) {
        const QTextLine last = m_layout->lineAt(m_visibleCount - 1);
        // The elided text runs from the start of the last visible line to the end of the text,
        // with breaks turned into spaces, so the ellipsis stands for everything left out.
        QString rest = m_text.mid(last.textStart());
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString elided = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, limit);
        m_tail = std::make_unique<QTextLayout>(elided, font);
        // The shortened line keeps the colours of the text it still shows; the ellipsis takes the colour of
        // the first character it stands for.
        const int offset = last.textStart();
        // kept counts the original characters still shown, and the ellipsis is not one of them.
        // Example: a last line at offset 20 elided to "abc…" gives kept 3 and dropped 23.
        const int kept = int(elided.size()) - (elided.endsWith(QChar(0x2026)) ? 1 : 0);
        const int dropped = offset + kept;
        QList<QTextLayout::FormatRange> tailFormats;
        for (const QTextLayout::FormatRange &format : std::as_const(formats)) {
            // Each colour range is shifted into the tail's positions and cut at kept. A range that
            // covers the first dropped character runs to the end of the elided text, so it also
            // colours the ellipsis.
            const int start = qMax(format.start - offset, 0);
            int end = qMin(format.start + format.length - offset, kept);
            if (format.start <= dropped && dropped < format.start + format.length)
                end = int(elided.size());
            if (end > start)
                tailFormats << QTextLayout::FormatRange{start, end - start, format.format};
        }
        m_tail->setFormats(tailFormats);
        m_tail->beginLayout();
        QTextLine tailLine = m_tail->createLine();
        // The tail is laid out with no width limit so that the elided text stays on one line, at
        // the position of the line it replaces.
        tailLine.setLineWidth(kUnlimitedWidth);
        tailLine.setPosition(last.position());
        m_tail->endLayout();
    }

    // The width uses the tail's width for the last visible line when it is truncated; the height
    // ends at the last visible line.
    qreal widest = 0;
    for (int i = 0; i < m_visibleCount; ++i)
        widest = qMax(widest, lineWidth(i));
    m_size = QSizeF(widest, visibleHeight);
}

TextLines::~TextLines() = default;

qreal TextLines::lineWidth(int index) const
{
    // index must be below m_visibleCount; the last visible line reads from the tail layout when
    // there is one.
    if (m_tail && index == m_visibleCount - 1)
        return m_tail->lineAt(0).naturalTextWidth();
    return m_layout->lineAt(index).naturalTextWidth();
}

QStringList TextLines::lineTexts() const
{
    QStringList lines;
    for (int i = 0; i < m_visibleCount; ++i) {
        if (m_tail && i == m_visibleCount - 1) {
            lines << m_tail->text();
            continue;
        }
        const QTextLine line = m_layout->lineAt(i);
        QString part = m_text.mid(line.textStart(), line.textLength());
        // A paragraph's ending separator falls inside its line's text range and is removed here.
        part.remove(QChar::LineSeparator);
        lines << part;
    }
    return lines;
}

void TextLines::draw(QPainter &painter, const QRectF &box, Qt::Alignment horizontal,
                     const QColor &color) const
{
    if (m_visibleCount == 0)
        return;
    painter.setPen(color);
    // The block is centred vertically, so it starts above box.top() when it is taller than the
    // box.
    const qreal top = box.top() + (box.height() - m_size.height()) / 2;
    for (int i = 0; i < m_visibleCount; ++i) {
        const qreal free = box.width() - lineWidth(i);
        qreal dx = 0;
        // Only AlignHCenter and AlignRight shift a line, and any other alignment draws at the
        // left. A line wider than the box gets negative free space and shifts left.
        if (horizontal & Qt::AlignHCenter)
            dx = free / 2;
        else if (horizontal & Qt::AlignRight)
            dx = free;
        const QPointF origin(box.left() + dx, top);
        if (m_tail && i == m_visibleCount - 1)
            m_tail->lineAt(0).draw(&painter, origin);
        else
            m_layout->lineAt(i).draw(&painter, origin);
    }
}

} // namespace velunto::ui

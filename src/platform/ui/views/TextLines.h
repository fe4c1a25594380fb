#pragma once

#include "LineBreakMode.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <memory>

class QPainter;
class QTextLayout;

namespace velunto::ui {

// A text laid out in lines: the one place where text is broken into lines, so that what is measured
// (TextMeasure) and what is drawn (Label) can never disagree.
class TextLines
{
public:
    // A stretch of the text drawn in its own colour.
    struct ColourRange
    {
        int start = 0;
        int length = 0;
        QColor color;
    };

    // Breaks `text` into lines no wider than `width` (<= 0: no limit), keeping at most `maxLines` of them
    // (0: any number) and no more than fit into `maxHeight` (<= 0: any height; one line always shows).
    // Stretches in `colours` are drawn in their colour instead of the one given to draw().
    TextLines(const QString &text, const QFont &font, qreal width, LineBreakMode mode, int maxLines = 0,
              qreal maxHeight = 0, const QList<ColourRange> &colours = {});
    ~TextLines();
    TextLines(const TextLines &) = delete;
    TextLines &operator=(const TextLines &) = delete;

    // The widest line and the height of the lines that show.
    QSizeF size() const { return m_size; }
    int lineCount() const { return m_visibleCount; }
    // The text of each line that shows, line breaks left out.
    QStringList lineTexts() const;
    // Text was left over: it needed more lines than were allowed.
    bool isTruncated() const { return m_visibleCount < m_totalCount; }

    // Draws the lines in `box`, each aligned by `horizontal` (left, centre or right), the block centred
    // vertically, in `color`.
    void draw(QPainter &painter, const QRectF &box, Qt::Alignment horizontal, const QColor &color) const;

private:
    qreal lineWidth(int index) const;

    QString m_text;
    std::unique_ptr<QTextLayout> m_layout;
    // The last line with "…" at its end when the text is truncated at its tail.
    std::unique_ptr<QTextLayout> m_tail;
    int m_totalCount = 0;
    int m_visibleCount = 0;
    QSizeF m_size = QSizeF(0, 0);
};

} // namespace velunto::ui

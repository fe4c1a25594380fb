/*
 * Lays out and draws the text of a comment row, painting the answered nickname in its own colour.
 * setComment builds the displayed string and records where the nickname lies in it. heightOf
 * measures that same string with the same font, so a row can be sized before it is drawn.
 * drawContent breaks the text into lines with ui::TextLines and paints each line in runs of one
 * colour.
 */
#include "TopicReplyLabel.h"

#include "kit/widgets/Palette.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextLines.h"
#include "platform/ui/views/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>

namespace velunto::circles {

namespace {

const QString kReplyWord = QStringLiteral("回复");

} // namespace

TopicReplyLabel::TopicReplyLabel(QWidget *parent) : ui::View(parent)
{
    // Mouse events pass through to the row beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QFont TopicReplyLabel::bodyFont()
{
    return ui::Font::systemFont(15);
}

QString TopicReplyLabel::displayedText(const QString &content, const QString &targetNickName, bool isReply)
{
    if (!isReply)
        return content;
    return kReplyWord + targetNickName + QStringLiteral("：") + content;
}

qreal TopicReplyLabel::heightOf(const QString &displayed, qreal width)
{
    if (displayed.isEmpty())
        return 0;
    return ui::TextMeasure::sizeOfText(displayed, bodyFont(), width).height();
}

void TopicReplyLabel::setComment(const QString &content, const QString &targetNickName, bool isReply)
{
    m_text = displayedText(content, targetNickName, isReply);
    // The nickname starts right after "回复". With target "ab", the text "回复ab：hi" gives start 2 and
    // length 2.
    m_nickStart = isReply ? int(kReplyWord.size()) : 0;
    m_nickLength = isReply ? int(targetNickName.size()) : 0;
    update();
}

void TopicReplyLabel::drawContent(QPainter &painter)
{
    if (m_text.isEmpty())
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = bodyFont();
    painter.setFont(font);
    const ui::TextLines lines(m_text, font, width(), ui::LineBreakMode::WordWrap);
    const QStringList texts = lines.lineTexts();
    if (texts.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    // Every line gets the same height: the total height divided by the line count.
    const qreal lineHeight = lines.size().height() / texts.size();
    int offset = 0;
    qreal y = 0;
    for (const QString &line : texts) {
        // Each line is found in m_text from the end of the previous one, so its characters map
        // back to nickname positions. An indexOf of -1 becomes 0.
        const int start = qMax(0, int(m_text.indexOf(line, offset)));
        qreal x = 0;
        for (int i = 0; i < line.size(); ++i) {
            const int at = start + i;
            const bool nick = at >= m_nickStart && at < m_nickStart + m_nickLength;
            // Draw runs of one colour at a time.
            int end = i + 1;
            while (end < line.size()) {
                const int next = start + end;
                if ((next >= m_nickStart && next < m_nickStart + m_nickLength) != nick)
                    break;
                ++end;
            }
            const QString run = line.mid(i, end - i);
            painter.setPen(nick ? kit::palette::replyNickText() : kit::palette::textDark());
            // The baseline is centred in the line: ascent plus half the spare line height.
            painter.drawText(QPointF(x, y + metrics.ascent() + (lineHeight - metrics.height()) / 2), run);
            x += metrics.horizontalAdvance(run);
            // Jumps to the end of the run, and the loop's ++i starts the next run.
            i = end - 1;
        }
        offset = start + int(line.size());
        y += lineHeight;
    }
}

} // namespace velunto::circles

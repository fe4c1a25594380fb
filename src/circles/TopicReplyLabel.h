#pragma once

#include "platform/ui/views/View.h"

#include <QColor>
#include <QFont>

namespace velunto::circles {

// The body of a comment row: the comment, or "回复", the answered nickname in blue and "：" with the
// comment. Drawn as plain text in runs of colour, broken into lines as every label is, so its measured
// height is the height it shows.
class TopicReplyLabel : public ui::View
{
    Q_OBJECT
public:
    explicit TopicReplyLabel(QWidget *parent = nullptr);

    // `targetNickName` empty: the comment alone.
    void setComment(const QString &content, const QString &targetNickName, bool isReply);
    QString text() const { return m_text; }

    static QString displayedText(const QString &content, const QString &targetNickName, bool isReply);
    static QFont bodyFont();
    // The height of the displayed text within `width`.
    static qreal heightOf(const QString &displayed, qreal width);

protected:
    void drawContent(QPainter &painter) override;

private:
    QString m_text;
    // The run of the nickname in m_text (start, length); length 0 without one.
    int m_nickStart = 0;
    int m_nickLength = 0;
};

} // namespace velunto::circles

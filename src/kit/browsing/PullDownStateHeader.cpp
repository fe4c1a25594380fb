/*
 * Adds two text lines to the pull-down header. One is a per-state title looked up in a map filled
 * by the constructor. The other is a last-updated line built from the base header's stored time.
 * Each state change, key change and layout pass rewrites the time line, so it follows whatever
 * time the base holds. Layout stacks both lines near the band's bottom, or lets the title fill the
 * header when the time line is hidden.
 */
#include "PullDownStateHeader.h"

#include "kit/widgets/Palette.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormat.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

namespace velunto::kit {

namespace {
constexpr qreal kTextSize = 13;
constexpr qreal kTextHeight = 20;
// The texts' tops, up from the header's bottom.
constexpr qreal kStateTextRise = 47;
// Both rises are measured from the bottom, so the texts stay in the band whatever the picture adds
// above. The lines sit exactly one text height apart.
constexpr qreal kLastUpdatedTextRise = 27;

ui::Label *makeLabel(const QString &name)
{
    auto *label = new ui::Label;
    label->setObjectName(name);
    label->setFont(ui::Font::systemFont(kTextSize));
    label->setTextColor(palette::pullDownText());
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}
} // namespace

PullDownStateHeader::PullDownStateHeader(QWidget *parent)
    : PullDownHeader(parent), m_stateLabel(makeLabel(QStringLiteral("stateLabel"))),
      m_lastUpdatedTimeLabel(makeLabel(QStringLiteral("lastUpdatedTimeLabel")))
{
    addSubview(m_stateLabel);
    addSubview(m_lastUpdatedTimeLabel);
    setTitle(QStringLiteral("下拉可以刷新"), State::Idle);
    setTitle(QStringLiteral("松开立即刷新"), State::Pulling);
    setTitle(QStringLiteral("正在刷新数据中..."), State::Refreshing);
    // Fills the time line at once, before the header has a list key.
    updateLastUpdatedTimeLabel();
}

void PullDownStateHeader::setTitle(const QString &title, State state)
{
    // Only a null string is ignored. An empty one is stored and blanks that state's title.
    if (title.isNull())
        return;
    m_stateTitles[state] = title;
    // Only the current state's title is shown, so setting another state's title leaves the label's
    // text unchanged.
    m_stateLabel->setText(titleForState(this->state()));
}

QString PullDownStateHeader::titleForState(State state) const
{
    const auto found = m_stateTitles.find(state);
    // A state with no stored title gives a null string.
    return found == m_stateTitles.end() ? QString() : found->second;
}

QString PullDownStateHeader::lastUpdatedTimeText(const QDateTime &time)
{
    if (!time.isValid())
        return QStringLiteral("最后更新：无记录");
    const QDateTime local = time.toLocalTime();
    // Both sides are compared as local dates. Example: 23:30 yesterday reads "MM-dd 23:30", or the
    // full date on 1 January, not "今天".
    const QDate today = foundation::Clock::current().currentDateTime().toLocalTime().date();
    QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    if (local.date() == today)
        pattern = QStringLiteral("今天 HH:mm");
    else if (local.date().year() == today.year())
        pattern = QStringLiteral("MM-dd HH:mm");
    return QStringLiteral("最后更新：") + foundation::DateFormat::format(local, pattern);
}

void PullDownStateHeader::setLastUpdatedTimeKey(const QString &key)
{
    // The base stores the key first, so the refresh reads the time under the new key.
    PullDownHeader::setLastUpdatedTimeKey(key);
    updateLastUpdatedTimeLabel();
}

void PullDownStateHeader::setState(State state)
{
    // A repeated state is dropped before the base is called or the texts are rewritten.
    if (state == this->state())
        return;
    PullDownHeader::setState(state);
    m_stateLabel->setText(titleForState(state));
    updateLastUpdatedTimeLabel();
}

void PullDownStateHeader::updateLastUpdatedTimeLabel()
{
    m_lastUpdatedTimeLabel->setText(lastUpdatedTimeText(lastUpdatedTime()));
}

void PullDownStateHeader::layoutSubviews()
{
    PullDownHeader::layoutSubviews();
    // The list's key is known once the header is in its list, and the list in its screen.
    updateLastUpdatedTimeLabel();
    // A hidden state label leaves both frames as they were.
    if (m_stateLabel->isViewHidden())
        return;
    if (m_lastUpdatedTimeLabel->isViewHidden()) {
        m_stateLabel->setFrame(bounds());
        return;
    }
    // Example: in a header 154 high (100 of picture plus the 54 band), the title spans y 107 to
    // 127 and the time line spans 127 to 147.
    m_stateLabel->setFrame(QRectF(0, height() - kStateTextRise, width(), kTextHeight));
    m_lastUpdatedTimeLabel->setFrame(QRectF(0, height() - kLastUpdatedTextRise, width(), kTextHeight));
}

} // namespace velunto::kit

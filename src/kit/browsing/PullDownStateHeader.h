#pragma once

#include "PullDownHeader.h"

#include <QDateTime>
#include <map>

namespace velunto::ui {
class Label;
}

namespace velunto::kit {

// The pull-down header with its texts stacked in the band: what a release would do, and when the lists
// were last refreshed.
class PullDownStateHeader : public PullDownHeader
{
    Q_OBJECT
public:
    explicit PullDownStateHeader(QWidget *parent = nullptr);

    ui::Label *stateLabel() const { return m_stateLabel; }
    ui::Label *lastUpdatedTimeLabel() const { return m_lastUpdatedTimeLabel; }

    // Stores the title shown in `state` (a null text is ignored) and shows the current state's title.
    void setTitle(const QString &title, State state);
    QString titleForState(State state) const;

    // "最后更新：" with the time: "今天 HH:mm" on today's date, "MM-dd HH:mm" earlier this year, else
    // "yyyy-MM-dd HH:mm"; "最后更新：无记录" without a time. Today is the app clock's.
    static QString lastUpdatedTimeText(const QDateTime &time);

    void setLastUpdatedTimeKey(const QString &key) override;
    void setState(State state) override;

protected:
    void layoutSubviews() override;

private:
    void updateLastUpdatedTimeLabel();

    ui::Label *m_stateLabel;
    ui::Label *m_lastUpdatedTimeLabel;
    std::map<State, QString> m_stateTitles;
};

} // namespace velunto::kit

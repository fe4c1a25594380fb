#pragma once

#include "CIrcleSearchResultTopItemModel.h"
#include "CircleTopicPagesVc.h"

#include <QPointer>
#include <QSet>

namespace velunto::circles {

// One circle: a card with its logo, title, description and "关注" above the circle's topics, paged as the
// feed's. The first page loads when the screen shows with an empty list (so a circle without topics asks
// again on every return).
class TheCircleHomeVc : public CircleTopicPagesVc
{
    Q_OBJECT
public:
    explicit TheCircleHomeVc(QObject *parent = nullptr);

    const CIrcleSearchResultTopItemModel &circleModel() const { return m_circleModel; }
    void setCircleModel(const CIrcleSearchResultTopItemModel &circleModel) { m_circleModel = circleModel; }

    void guanZhuClick();
    // Whether the follow request is on its way (taps meanwhile are ignored).
    bool isGuanZhuRunning() const { return !m_following.isEmpty(); }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void addNVRightBtn() override;
    kit::RequestHandle sendPageRequest(qint32 page, CircleTopicsApi::PageDone done) override;
    // The circle card.
    void addListHeaderView() override;

private:
    CIrcleSearchResultTopItemModel m_circleModel;
    QSet<QString> m_following;
};

} // namespace velunto::circles

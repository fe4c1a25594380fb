#pragma once

#include "CircleSelectModel.h"

#include "kit/screens/KQBaseViewContrller.h"

#include <QList>

namespace velunto::circles {

class CircleTapImageView;

// Joining circles: up to nine circle logos as bubbles at fixed spots over a background picture; ticked
// ones are joined with "进入", after which the circles feed takes this screen's place.
class CircleSelectVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    static constexpr int kBubbleTagBase = 2837;
    static constexpr int kTickTagBase = 9723;
    static constexpr qreal kDesignWidth = 375;

    explicit CircleSelectVc(QObject *parent = nullptr);

    // The nine spots until the circles arrive, then the spots that hold a circle.
    const QList<CircleSelectModel> &bodyDatas() const { return m_bodyDatas; }

    void addBgView();
    void getNetdata();
    void addBodySubViews();
    void btnClick(CircleTapImageView *bubble);
    void btmClick();

    // A design length scaled to the screen's width.
    static qreal scaled(qreal designLength);
    // 20 points on a 320 x 480 screen (the 640 x 960 pixel mode), else 0.
    static qreal shortScreenCorrection();

protected:
    void viewDidLoad() override;

private:
    QList<CircleSelectModel> m_bodyDatas;
    bool m_joining = false;
};

} // namespace velunto::circles

#pragma once

#include "QianDaoMidView.h"
#include "QianDaoModel.h"
#include "kit/requests/ApiResult.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/ScrollViewDelegate.h"
#include "platform/ui/views/ImageView.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <optional>

namespace velunto::usercentre {

// The daily sign-in: the run of signed days, a strip with one circle per day of the month that comes to
// rest on a day, a centre circle with that day's date and reward, and the button that signs in for today.
// The server keeps the calendar; every reply of it rebuilds the screen.
class QianDaoVC : public kit::KQBaseViewContrller, public ui::ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kSpreadMs = 200;
    static constexpr int kScaleMs = 300;
    static constexpr int kRuleMs = 200;

    explicit QianDaoVC(QObject *parent = nullptr);
    ~QianDaoVC() override;

    const std::optional<QianDaoModel> &model() const { return m_model; }
    QList<ui::Label *> labelViews() const;
    kit::KQScrollView *midBgView() const { return m_midBgView; }
    QianDaoMidView *midCircleView() const { return m_midCircleView; }
    ui::Label *inforLabel() const { return m_inforLabel; }
    ui::Label *IndicatorLabel() const { return m_IndicatorLabel; }
    ui::Button *qiaoDaoBtn() const { return m_qiaoDaoBtn; }
    ui::Button *ruleView() const { return m_ruleView; }

    // The width of one day's cell: a fifth of the screen.
    qreal cellWidth() const;
    // Where day label `index` rests when nothing is spread.
    qreal homeX(int index) const;

    void reloadSubViewData();
    void reLoadMidSubViewsFrame();
    void setMidSubViewDefaultFrame();
    void midBtnClick();
    void rightHeaderBtnClick();
    void ruleBtnClick();
    void qianDaoBtnClick();

    // ui::ScrollViewDelegate
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addNVRightBtn() override;

private:
    void addTopView();
    void addBodyView();
    void getQianDaoData();
    // Whether the reply brought a month record that the screen now shows.
    bool handleResult(const kit::ApiResult<QianDaoModel> &result);
    int restingIndex() const;
    QRectF ruleIconFrame() const;

    std::optional<QianDaoModel> m_model;
    QList<QPointer<ui::Label>> m_labelViews;
    QPointer<kit::KQScrollView> m_midBgView;
    QPointer<QianDaoMidView> m_midCircleView;
    QPointer<ui::Label> m_inforLabel;
    QPointer<ui::Label> m_IndicatorLabel;
    QPointer<ui::Button> m_qiaoDaoBtn;
    QPointer<ui::Button> m_ruleView;
    QPointer<ui::ImageView> m_ruleBodyView;
    QPointer<ui::ImageView> m_avatarView;
    bool m_isLastAnimation = false;
    bool m_lastDay = false;
    bool m_signing = false;
    // The day (China time) of the sign-in on its way, and of the last one the server took from this screen.
    QDate m_signingDay;
    QDate m_signedDay;
};

} // namespace velunto::usercentre

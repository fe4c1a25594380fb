#pragma once

#include "CircleTopicPagesVc.h"

#include "platform/ui/views/AlertViewDelegate.h"

namespace velunto::circles {

// The circles feed "Velunto友圈": the newest topics of every circle, ten a page, reloaded by a pull down
// and continued by a pull up; likes, pictures, the topic detail behind a nickname gate, the composer,
// the search, and a banner with the number of unread circle messages.
class CircleTopicListVc : public CircleTopicPagesVc, public ui::AlertViewDelegate
{
    Q_OBJECT
public:
    explicit CircleTopicListVc(QObject *parent = nullptr);

    void searchBtnClick();
    void indicatorBtnClick();
    void getMyNewInforData();

    // ui::AlertViewDelegate: the nickname prompt.
    void alertViewClickedButtonAtIndex(ui::AlertView *alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addNVRightBtn() override;
    kit::RequestHandle sendPageRequest(qint32 page, CircleTopicsApi::PageDone done) override;
    // A 10-point gap until an unread banner takes its place.
    void addListHeaderView() override;
    // Opens the detail when a nickname is stored, else asks for one.
    void openDetail(const CircleTopicItemModelPtr &model, bool isCommend) override;

private:
    void showNickNameAlert();
    void saveNickName(const QString &nickName);
};

} // namespace velunto::circles

#include "CircleTopicActions.h"

#include "CircleLoginGate.h"
#include "CircleTopicCell.h"
#include "CircleTopicsApi.h"
#include "TopicDetailVc.h"

#include "kit/browsing/ShowBigView.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"

#include <QPointer>
#include <QSet>

namespace velunto::circles {

namespace {

QSet<const CircleTopicItemModel *> &runningLikes()
{
    static QSet<const CircleTopicItemModel *> running;
    return running;
}

// A like whose answer never came (its request was cancelled) no longer blocks a topic at the same address.
const foundation::ProcessReset::Entry kCircleTopicActionsReset(foundation::ProcessReset::Stage::Features,
                                                               [] { runningLikes().clear(); });

} // namespace

bool CircleTopicActions::isLikeRunning(const CircleTopicItemModel *model)
{
    return runningLikes().contains(model);
}

void CircleTopicActions::supportBtnClick(CircleTopicCell *cell, ui::ViewController *screen)
{
    const CircleTopicItemModelPtr model = cell ? cell->model() : nullptr;
    if (!model || isLikeRunning(model.get()))
        return;
    if (!CircleLoginGate::requireLogin(screen))
        return;
    const bool wasSelected = model->isSelect;
    const qint32 oldCount = model->supportNum;
    model->isSelect = !wasSelected;
    model->supportNum = model->isSelect ? oldCount + 1 : qMax(0, oldCount - 1);
    cell->setModel(model);

    runningLikes().insert(model.get());
    QPointer<CircleTopicCell> weakCell(cell);
    auto finish = [model, weakCell, wasSelected, oldCount](bool accepted) {
        runningLikes().remove(model.get());
        if (accepted)
            return;
        model->isSelect = wasSelected;
        model->supportNum = oldCount;
        if (weakCell && weakCell->model() == model)
            weakCell->setModel(model);
    };
    // The like outlives the screen: its answer is read whatever screen is up by then.
    CircleTopicsApi::likeTopic(model->topicId, model->isSelect,
                               [finish](const kit::ApiOutcome &result) { finish(result.value.has_value()); });
}

void CircleTopicActions::clickImageWithNum(CircleTopicCell *cell, int num, ui::View *screenView)
{
    const CircleTopicItemModelPtr model = cell ? cell->model() : nullptr;
    if (!model || !screenView || num < 0 || num >= model->imageUrls.size())
        return;
    auto *browser = new kit::ShowBigView(ui::Application::screenBounds());
    QList<kit::ShowBigViewModel> models;
    for (const QString &key : std::as_const(model->imageUrls)) {
        kit::ShowBigViewModel picture;
        picture.setBigImgUrlStr(key);
        models << picture;
    }
    browser->setCurrentNum(num);
    browser->setModels(models);
    screenView->addSubview(browser);
}

void CircleTopicActions::openDetail(ui::ViewController *screen, const CircleTopicItemModelPtr &model,
                                    bool isCommend)
{
    if (!screen || !model || !screen->navigationController())
        return;
    auto *detail = new TopicDetailVc;
    detail->setModel(model);
    detail->setIsCommend(isCommend);
    screen->navigationController()->pushViewController(detail, true);
}

} // namespace velunto::circles

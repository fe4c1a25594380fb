/*
 * Adds new-user hints to the task detail screen. viewDidLoad puts a hidden pulsing dot on the
 * start button's bar and a hint picture beside the header icon. The first scroll of the step page,
 * or the step sheet about to open, removes that picture and decides whether the dot shows. When
 * the sheet opens, a picture chosen by its title is added to the sheet and is removed when the
 * sheet is dismissed or a step is chosen. The pulse runs from viewWillAppear to viewWillDisappear.
 */
#include "NewUserTaskDetailVC.h"

#include "GuidePulse.h"
#include "TaskActionSheetView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Image.h"

#include <algorithm>

namespace velunto::tasks {

namespace {

// The dot pulses by this toggle for the whole process, whichever guided task shows it.
bool s_detailPulseToggle = false;

// Registers a reset of the shared toggle to false at the Features stage of a process reset.
const foundation::ProcessReset::Entry kDetailPulseToggleReset(foundation::ProcessReset::Stage::Features,
                                                              [] { s_detailPulseToggle = false; });

// True for an empty list as well, since std::all_of holds when there is nothing to check;
// showStepIndicatorView tests emptiness on its own for that reason.
bool allPassed(const QList<TaskActionSHeetModel> &models)
{
    return std::all_of(models.cbegin(), models.cend(), [](const TaskActionSHeetModel &model) {
        return model.status() == TaskActionSHeetModel::Passed;
    });
}

// A picture `width` wide at (x, y), as high as its proportions make it.
ui::ImageView *hintPicture(const QString &name, qreal x, qreal y, qreal width)
{
    const ui::Image image = ui::Image::named(name);
    const QSizeF size = image.size();
    // The height keeps the picture's proportions: a 600 x 200 picture at width 300 gets height
    // 100. An image of zero width gets height 0 rather than a division by zero.
    const qreal height = size.width() > 0 ? width * size.height() / size.width() : 0;
    auto *view = new ui::ImageView(QRectF(x, y, width, height));
    view->setImage(image);
    view->setUserInteractionEnabled(false);
    return view;
}

} // namespace

NewUserTaskDetailVC::NewUserTaskDetailVC(QObject *parent) : TaskDetailVC(parent) {}

NewUserTaskDetailVC::~NewUserTaskDetailVC() = default;

void NewUserTaskDetailVC::viewDidLoad()
{
    TaskDetailVC::viewDidLoad();
    bottomBtn()->setFillColor(kit::palette::guidedStartProgressFill());

    ui::View *bar = qobject_cast<ui::View *>(bottomBtn()->parentWidget());
    // The dot sits 70 points in from the bar's right edge and 5 below its top. It starts hidden,
    // and showStepIndicatorView decides when it shows.
    auto *dot = new ui::View(QRectF(bar->width() - 70, 5, kDotSize, kDotSize));
    dot->setObjectName(QStringLiteral("tapImageView"));
    dot->setBackgroundColor(kit::palette::guideMarker());
    dot->setCornerRadius(kDotSize / 2);
    dot->setClipsToBounds(true);
    dot->setUserInteractionEnabled(false);
    dot->setViewHidden(true);
    bar->addSubview(dot);
    m_tapImageView = dot;
    // The pulse is a child of the screen and drives the dot through the toggle shared by every
    // guided task.
    m_timer = new GuidePulse(dot, &s_detailPulseToggle, this);

    // Runs after the base viewDidLoad, because it places the hint against the icon view's frame.
    addMidIndicatorView();
}

void NewUserTaskDetailVC::addHeaderView(ui::View *header)
{
    viewContent()->addMySubView(header);
}

void NewUserTaskDetailVC::addMidIndicatorView()
{
    const QRectF icon = iconImageView()->frame();
    // The hint spans from the icon's right edge to 20 points short of the content's right edge,
    // clamped at 0. Example: content 375 wide, icon right at 100, gives width 255 at x 100 and y
    // at the icon's centre plus 10.
    const qreal width = viewContent()->width() - icon.right() - 20;
    m_bodyIndcatorView = hintPicture(QStringLiteral("task_detail_step"), icon.right(), icon.center().y() + 10,
                                     qMax<qreal>(0, width));
    m_bodyIndcatorView->setObjectName(QStringLiteral("bodyIndcatorView"));
    viewContent()->addSubview(m_bodyIndcatorView);
}

void NewUserTaskDetailVC::viewWillAppear(bool animated)
{
    TaskDetailVC::viewWillAppear(animated);
    if (m_timer)
        m_timer->start();
}

void NewUserTaskDetailVC::viewWillDisappear(bool animated)
{
    TaskDetailVC::viewWillDisappear(animated);
    if (m_timer)
        m_timer->stop();
}

void NewUserTaskDetailVC::detailApplied()
{
    // This only hides the dot and never shows it. An empty step list also hides it here, because
    // allPassed is true for it.
    if (m_tapImageView && allPassed(stepModels()))
        m_tapImageView->setViewHidden(true);
}

void NewUserTaskDetailVC::showCannotStart()
{
    // Without a start button there is nothing to grey out.
    if (!bottomBtn())
        return;
    bottomBtn()->setBackgroundColor(kit::palette::disabledGrey());
    bottomBtn()->setTitle(QStringLiteral("无法进行任务"));
}

void NewUserTaskDetailVC::showStepIndicatorView()
{
    if (!m_tapImageView)
        return;
    const QList<TaskActionSHeetModel> models = stepModels();
    // The dot shows only when there is at least one step and some step is not Passed. Steps Passed
    // and Pending show it; all Passed, or no steps, hide it.
    m_tapImageView->setViewHidden(models.isEmpty() || allPassed(models));
}

void NewUserTaskDetailVC::removeBodyIndicator()
{
    if (!m_bodyIndcatorView)
        return;
    m_bodyIndcatorView->removeFromSuperview();
    m_bodyIndcatorView->deleteLater();
    m_bodyIndcatorView = nullptr;
}

void NewUserTaskDetailVC::removeStepIndicator()
{
    if (!m_stepIndicatorView)
        return;
    m_stepIndicatorView->removeFromSuperview();
    m_stepIndicatorView->deleteLater();
    m_stepIndicatorView = nullptr;
}

void NewUserTaskDetailVC::didScroll(ui::WebView *webView)
{
    // Only the screen's own web view counts, and only while the body hint still exists, so only
    // the first scroll does anything.
    if (webView != this->webView() || !m_bodyIndcatorView)
        return;
    removeBodyIndicator();
    showStepIndicatorView();
}

void NewUserTaskDetailVC::willOpenStepSheet()
{
    // The body hint goes first, then the dot is updated, then any step picture left from an
    // earlier sheet is removed before didOpenStepSheet may add a new one.
    removeBodyIndicator();
    showStepIndicatorView();
    removeStepIndicator();
}

void NewUserTaskDetailVC::didOpenStepSheet(TaskActionSheetView *sheet)
{
    QString picture;
    // The sheet's title picks the picture: one prefix gets the step picture, one exact title gets
    // the end picture, and any other title gets none.
    if (sheet->topTitle().startsWith(QStringLiteral("请进行第")))
        picture = QStringLiteral("task_btn_step");
    else if (sheet->topTitle() == QStringLiteral("您已完成所有步骤\n请耐心等待审核"))
        picture = QStringLiteral("task_end_step");
    if (picture.isEmpty())
        return;
    // The picture has 50-point margins on both sides. It is built at y 0 only to learn its
    // proportional height, then moved so that its bottom edge sits kStepSheetBodyHeight above the
    // screen's bottom.
    const qreal width = viewContent()->width() - 100;
    m_stepIndicatorView = hintPicture(picture, 50, 0, width);
    m_stepIndicatorView->setObjectName(QStringLiteral("stepIndicatorView"));
    // Its bottom edge where the panel's top comes to rest.
    m_stepIndicatorView->setFrame(QRectF(
        50, ui::Application::screenBounds().height() - kStepSheetBodyHeight - m_stepIndicatorView->height(),
        width, m_stepIndicatorView->height()));
    sheet->addSubview(m_stepIndicatorView);
}

void NewUserTaskDetailVC::taskActionSheetViewDismiss(TaskActionSheetView *)
{
    removeStepIndicator();
}

void NewUserTaskDetailVC::taskActionSheetView(TaskActionSheetView *sheet, int selectNum)
{
    // The picture is removed before the base class handles the chosen step.
    removeStepIndicator();
    TaskDetailVC::taskActionSheetView(sheet, selectNum);
}

void NewUserTaskDetailVC::actionSheetClickedButtonAtIndex(ui::ActionSheet *, int) {}

} // namespace velunto::tasks

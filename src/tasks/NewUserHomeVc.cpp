#include "NewUserHomeVc.h"

#include "GuidePulse.h"
#include "NewUserTaskDetailVC.h"
#include "TaskDetailApi.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"

#include <QMouseEvent>

namespace velunto::tasks {

namespace {

// The marker pulses by this toggle for the whole process, whichever guide shows it.
bool s_homePulseToggle = false;

const foundation::ProcessReset::Entry kHomePulseToggleReset(foundation::ProcessReset::Stage::Features,
                                                            [] { s_homePulseToggle = false; });

constexpr qreal kBannerRatio = 130.0 / 375.0; // the banner's height to the screen's width
constexpr qreal kMarkerRightInset = 85;

// The guide picture: answers a tap (a press and a release inside it) with the tap's point.
class GuidePicture : public ui::ImageView
{
public:
    explicit GuidePicture(std::function<void(const QPointF &)> tapped) : m_tapped(std::move(tapped))
    {
        setUserInteractionEnabled(true);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const bool tapped = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        if (tapped && m_tapped)
            m_tapped(mapTo(parentWidget(), event->position()));
    }

private:
    std::function<void(const QPointF &)> m_tapped;
    bool m_pressed = false;
};

} // namespace

NewUserHomeVc::NewUserHomeVc(QObject *parent) : kit::KQBaseViewContrller(parent) {}

NewUserHomeVc::~NewUserHomeVc() = default;

QRectF NewUserHomeVc::bandRect()
{
    const qreal width = kit::screenWidth();
    return QRectF(0, ui::Application::statusBarHeight() + 44 + width * kBannerRatio, width, kBandHeight);
}

QString NewUserHomeVc::guidePictureName()
{
    // The small screen (640 x 960 pixels at scale 2) has a picture of its own.
    const QSizeF screen = ui::Application::screenBounds().size();
    return screen == QSizeF(320, 480) ? QStringLiteral("iphone4_home_new")
                                      : QStringLiteral("iphone5_6_home_new");
}

void NewUserHomeVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    hiddenNavi();
    QPointer<NewUserHomeVc> self(this);
    auto *picture = new GuidePicture([self](const QPointF &point) {
        if (self)
            self->tapLoop(point);
    });
    picture->setObjectName(QStringLiteral("guideImageView"));
    picture->setFrame(viewContent()->bounds());
    picture->setImage(ui::Image::named(guidePictureName()));
    viewContent()->addSubview(picture);
    m_guideImageView = picture;

    const QRectF band = bandRect();
    auto *marker = new ui::View(QRectF(0, 0, kMarkerSize, kMarkerSize));
    marker->setObjectName(QStringLiteral("tapImageView"));
    marker->setBackgroundColor(kit::palette::red());
    marker->setCornerRadius(kMarkerSize / 2);
    marker->setClipsToBounds(true);
    marker->setUserInteractionEnabled(false);
    marker->setCenter(QPointF(band.width() - kMarkerRightInset, band.center().y()));
    picture->addSubview(marker);
    m_tapImageView = marker;
    m_timer = new GuidePulse(marker, &s_homePulseToggle, this);
}

void NewUserHomeVc::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    // Pushed while the tab bar may still show, the picture takes the whole screen once it is on top.
    reloadViewContent();
    if (m_guideImageView)
        m_guideImageView->setFrame(viewContent()->bounds());
    if (m_timer)
        m_timer->start();
}

void NewUserHomeVc::viewWillDisappear(bool animated)
{
    kit::KQBaseViewContrller::viewWillDisappear(animated);
    if (m_timer)
        m_timer->stop();
}

void NewUserHomeVc::tapLoop(const QPointF &point)
{
    const QRectF band = bandRect();
    // The band's bottom edge belongs to the row below.
    if (point.y() >= band.top() && point.y() < band.bottom() && point.x() >= band.left() &&
        point.x() < band.right()) {
        openGuidedTask();
        return;
    }
    kit::KQToastView::showText(QStringLiteral("请点击提示任务"));
}

void NewUserHomeVc::openGuidedTask()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *task = new NewUserTaskDetailVC;
    task->setTaskId(kGuidedTaskId);
    task->setTaskWebUrl(TaskDetailApi::stepPageAddress(kGuidedTaskId));
    task->setIsSHowBack(true);
    // The guide gives its place to the guided task: going back from there lands on the home tab.
    QList<ui::ViewController *> stack = navigation->viewControllers();
    stack.removeAll(this);
    stack.append(task);
    navigation->setViewControllers(stack, true);
}

} // namespace velunto::tasks

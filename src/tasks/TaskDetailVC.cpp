/*
 * Runs the task detail screen: a header with icon, title, applicant count and reward, a web view
 * showing the task's step page, and a bottom button whose title and fill follow the steps'
 * progress. Each appearance asks the server for the detail, and applyDetailReply stores the task
 * record and step models, then refreshes header, page and button. The button opens a step sheet,
 * after a login when one is needed, and a chosen step opens its page, download page, share screen
 * or report screen, reporting steps first where required. The step page reports touches through an
 * injected script; a press held on a picture offers to save it to the photo album.
 */
#include "TaskDetailVC.h"

#include "PassReportDetailVc.h"
#include "PostReportNewVC.h"
#include "ShareTaskDetailVC.h"
#include "StepPageTouch.h"
#include "StepPictureFetch.h"
#include "TaskActionSheetView.h"
#include "TaskDetailBtmBtn.h"
#include "account/LoginVC.h"
#include "kit/browsing/KQWebViewVC.h"
#include "kit/requests/TraceLog.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/HeaderRereshView.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/KQView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Money.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UrlCoding.h"
#include "platform/net/ImageLoader.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"
#include "platform/ui/web/WebView.h"

#include <QDebug>
#include <QRegularExpression>
#include <algorithm>

namespace velunto::tasks {

namespace {

using foundation::intValue;
using foundation::listValue;
using foundation::mapValue;
using foundation::stringValue;

// Height of the bottom bar; the web view ends where the bar begins, so both use this value.
constexpr qreal kBarHeight = 50;

const char *const kTextSizeScript =
    "document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= '95%'";
// Its result is only written to the trace log, never used.
const char *const kGetImagesScript = "getImages()";

// Touches report their point as "myweb:touch:<start|move>:<x>:<y>", their end or cancel without one. A
// desktop has a mouse instead: a left press, a move with the button down and the release are reported the
// same way, except for the mouse events a browser makes up after a touch.
const char *const kTouchScript = R"((function () {
    if (window.veluntoTouchReports)
        return;
    window.veluntoTouchReports = true;
    var lastTouch = -10000;
    var mouseDown = false;
    function report(kind, point) {
        if (point) {
            x = point.clientX;
            y = point.clientY;
            document.location = 'myweb:touch:' + kind + ':' + x + ':' + y;
        } else {
            document.location = 'myweb:touch:' + kind;
        }
    }
    function touched() { lastTouch = Date.now(); }
    function afterTouch() { return Date.now() - lastTouch < 1000; }
    document.addEventListener('touchstart', function (e) { touched(); report('start', e.targetTouches[0]); }, false);
    document.addEventListener('touchmove', function (e) { touched(); report('move', e.targetTouches[0]); }, false);
    document.addEventListener('touchcancel', function () { touched(); report('cancel'); }, false);
    document.addEventListener('touchend', function () { touched(); report('end'); }, false);
    document.addEventListener('mousedown', function (e) {
        if (e.button !== 0 || afterTouch())
            return;
        mouseDown = true;
        report('start', e);
    }, false);
    document.addEventListener('mousemove', function (e) {
        if (mouseDown && !afterTouch())
            report('move', e);
    }, false);
    document.addEventListener('mouseup', function (e) {
        if (!mouseDown || e.button !== 0)
            return;
        mouseDown = false;
        if (!afterTouch())
            report('end');
    }, false);
})())";

// The element under a point, asked once: its tag name and its picture address.
QString elementScript(double x, double y)
{
    // Coordinates are written with 17 significant digits so the page gets the same double; the
    // answer is a two-element list, empty strings when no element is at the point, and the src
    // only for a picture.
    return QStringLiteral("(function () { var e = document.elementFromPoint(%1, %2);"
                          " return e ? [e.tagName, e.tagName === 'IMG' ? e.src : ''] : ['', '']; })()")
        .arg(QString::number(x, 'g', 17), QString::number(y, 'g', 17));
}

// An address the desktop may open: http or https with a host, escaped as the step page is.
QUrl openableUrl(const QString &text)
{
    const QUrl url(foundation::UrlCoding::escapeUrl(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme().toLower() == u"https" ? 443 : 80);
}

} // namespace

TaskDetailVC::TaskDetailVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("任务详情"));
    // The screen owns the timer; it is started only once a held touch is found on a picture, and
    // firing it runs the long-press handler.
    m_timer = new foundation::Timer(this);
    m_timer->setCallback([this] { handleLongTouch(); });
}

TaskDetailVC::~TaskDetailVC()
{
    // Clears the web view's delegate so no late callback reaches a screen being destroyed.
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

QString TaskDetailVC::touchScript()
{
    return QString::fromUtf8(kTouchScript);
}

bool TaskDetailVC::isPressTimerRunning() const
{
    return m_timer->isActive();
}

void TaskDetailVC::viewDidLoad()
{
    // The header is built before the web view because the page starts at the header's bottom, and
    // reloadSubViewData comes last because it fills labels and page that must already exist.
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("任务详情"));
    addTopView();
    addWebView();
    addBtmBtn();
    reloadSubViewData();
}

void TaskDetailVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    // The detail is fetched on every appearance, so coming back from a step page or report screen
    // shows the new progress.
    getTaskDetail();
}

void TaskDetailVC::viewWillDisappear(bool animated)
{
    kit::KQBaseViewContrller::viewWillDisappear(animated);
    // Stops a pending long press so no picture sheet appears over another screen.
    stopPressTimer();
}

void TaskDetailVC::addTopView()
{
    kit::KQScrollView *content = viewContent();
    const qreal screenWidth = kit::screenWidth();
    m_topView = new ui::View(QRectF(0, 0, content->width(), 100));
    m_topView->setObjectName(QStringLiteral("topView"));
    m_topView->setBackgroundColor(Qt::white);

    const qreal side = getSizeWithSuperSize(60);
    m_iconImageView = new ui::ImageView(QRectF(12, 12, side, side));
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setCornerRadius(side / 2);
    m_iconImageView->setClipsToBounds(true);
    m_topView->addSubview(m_iconImageView);
    const QRectF icon = m_iconImageView->frame();

    // The reward starts at its minimum width, its right edge 17 in from the screen side;
    // fitMoneyLabel widens it leftward once its text is known.
    m_moneyLabel = kit::KQLabel::labelFrame(
        QRectF(screenWidth - 17 - kMoneyLabelMinWidth, icon.center().y() - 32, kMoneyLabelMinWidth, 30),
        ui::Font::systemFont(18), kit::palette::red(), QColor(), Qt::AlignRight, QString());
    m_moneyLabel->setObjectName(QStringLiteral("moneyLabel"));
    // One line, as wide as its text (fitMoneyLabel).
    m_moneyLabel->setNumberOfLines(1);
    m_topView->addSubview(m_moneyLabel);

    const qreal titleX = icon.right() + 12;
    // The title runs from 12 past the icon to the reward's left edge; the count label below copies
    // that width, and fitMoneyLabel narrows both later.
    m_titleLabel = kit::KQLabel::labelFrame(
        QRectF(titleX, icon.center().y() - 25, m_moneyLabel->x() - icon.right() - 12, 20),
        ui::Font::systemFont(18), kit::palette::textDark(), QColor(), Qt::AlignLeft, 1, QString());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    m_topView->addSubview(m_titleLabel);

    const QRectF title = m_titleLabel->frame();
    m_applyLabel = kit::KQLabel::labelFrame(QRectF(title.x(), title.bottom() + 10, title.width(), 20),
                                            ui::Font::systemFont(14), kit::palette::textLight(), QColor(),
                                            Qt::AlignLeft, 1, QString());
    m_applyLabel->setObjectName(QStringLiteral("applyLabel"));
    m_topView->addSubview(m_applyLabel);

    auto *rule = new ui::View(QRectF(0, icon.bottom() + 12, screenWidth, 1));
    rule->setBackgroundColor(kit::palette::paleGrey());
    m_topView->addSubview(rule);

    kit::KQView::autoAdaptSubViews(m_topView);
    // The reward is centred vertically on the header only after the subviews have been adapted, so
    // it follows the header's final height.
    m_moneyLabel->setCenter(QPointF(m_moneyLabel->center().x(), m_topView->height() / 2));
    addHeaderView(m_topView);
}

void TaskDetailVC::fitMoneyLabel()
{
    // The reward keeps its right edge and grows to the left to show its whole text, the title and the count
    // giving way; the title keeps at least half of the room they share.
    const QRectF money = m_moneyLabel->frame();
    const qreal titleX = m_titleLabel->x();
    const qreal needed = m_moneyLabel->sizeThatFits(QSizeF()).width();
    // Suppose kMoneyLabelMinWidth were 80, the reward ended at 360 and the title began at 84: half
    // the shared room is 138, so text needing 60 gets 80, and text needing 200 is cut to 138.
    const qreal width = qMin(qMax(kMoneyLabelMinWidth, needed), (money.right() - titleX) / 2);
    m_moneyLabel->setFrame(QRectF(money.right() - width, money.y(), width, money.height()));
    // Title and count both end at the reward's new left edge; their position and height stay as
    // they were.
    for (ui::Label *label : {m_titleLabel.data(), m_applyLabel.data()})
        label->setFrame(QRectF(label->x(), label->y(), m_moneyLabel->x() - titleX, label->height()));
}

void TaskDetailVC::addHeaderView(ui::View *header)
{
    viewContent()->addSubview(header);
}

void TaskDetailVC::addWebView()
{
    kit::KQScrollView *content = viewContent();
    // Below the header, down to the bottom bar.
    const qreal top = m_topView ? m_topView->frame().bottom() : 0;
    // With no header the page starts at the top of the content.
    m_webView = new ui::WebView(QRectF(0, top, content->width(), content->height() - kBarHeight - top));
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setDelegate(this);
    content->addSubview(m_webView);
}

void TaskDetailVC::addBtmBtn()
{
    kit::KQScrollView *content = viewContent();
    auto *bar = new ui::View(QRectF(0, content->height() - kBarHeight, content->width(), kBarHeight));
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setBackgroundColor(kit::palette::paleGrey());
    // The button sits 10 in from each side and 5 from the top, leaving 5 below it in the 50-high
    // bar.
    auto *button = new TaskDetailBtmBtn(QRectF(10, 5, bar->width() - 20, 40));
    button->setObjectName(QStringLiteral("bottomBtn"));
    button->setTitle(QStringLiteral("开始任务"));
    button->setBackgroundColor(kit::palette::brand());
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    button->setFillColor(kit::palette::startProgressFill());
    // Starts empty; setButtonLook sets the title and fill once steps arrive.
    button->setPercent(0);
    button->addTarget(this, [this](ui::Button *) { showStepAcctionData(); });
    bar->addSubview(button);
    m_bottomBtn = button;
    content->addSubview(bar);
}

void TaskDetailVC::reloadSubViewData()
{
    if (!m_webView)
        return;
    // A stepUrl in the record wins over m_taskWebUrl; with neither, the page keeps what it shows
    // and m_stepPageUrl keeps its last value, so touches are still judged against the last page
    // loaded.
    const QString stepUrl = stringValue(m_taskData, QStringLiteral("stepUrl"));
    const QString page = !stepUrl.isEmpty() ? stepUrl : m_taskWebUrl;
    if (!page.isEmpty()) {
        // The escaped address is kept so isOnStepPage can compare the page later shown against it.
        m_stepPageUrl = QUrl(foundation::UrlCoding::escapeUrl(page));
        m_webView->loadUrl(m_stepPageUrl);
    }

    // A guarded pointer lets the image callbacks skip an icon view that has already been
    // destroyed.
    QPointer<ui::ImageView> icon = m_iconImageView;
    net::ImageLoader::shared().load(
        foundation::ImageAddress::url(stringValue(m_taskData, QStringLiteral("logo_url"))), icon,
        ui::Image::named(QStringLiteral("usericon")).toImage(2),
        [icon](const QImage &image) {
            if (icon)
                icon->setImage(ui::Image(image));
        },
        {}, [icon] { return icon ? ui::ImageViewLoading::decodeBox(icon) : QSize(); });

    m_titleLabel->setText(stringValue(m_taskData, QStringLiteral("title")));
    // An absent or null count reads as empty text.
    m_applyLabel->setText(QStringLiteral("%1人申请")
                              .arg(stringValue(m_taskData, QStringLiteral("application_number_virtual"))));

    // A money reward (any amount above 0, judged exactly as the task row does) shows as the server sent
    // it; else a coin reward shows its name.
    const QVariant amount = m_taskData.value(QStringLiteral("amount"));
    const std::optional<foundation::Money> money = foundation::Money::fromValue(amount);
    // An amount of 0, or one that does not parse as money, falls through to the coin check; a
    // point count of 1 or more shows the coin name.
    if (money && money->fen() > 0) {
        m_moneyLabel->setText(QStringLiteral("￥%1").arg(stringValue(amount)));
        m_moneyLabel->setViewHidden(false);
    } else if (intValue(m_taskData, QStringLiteral("point")) >= 1) {
        m_moneyLabel->setText(QStringLiteral("Velunto币"));
        m_moneyLabel->setViewHidden(false);
    } else {
        m_moneyLabel->setViewHidden(true);
    }
    // Refitted after every change, hidden or not, so title and count take back the reward's room
    // or give it up.
    fitMoneyLabel();
}

void TaskDetailVC::getTaskDetail()
{
    // Whenever a task record is stored its id is used, even an empty one; m_taskId is used only
    // while no record exists, and with no id at all a toast shows and nothing is asked.
    QString id = stringValue(m_taskData, QStringLiteral("id"));
    if (m_taskData.isEmpty())
        id = m_taskId;
    if (id.isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("任务id丢失"));
        return;
    }
    startLoadingBar();
    // A later request cancels the one on its way: only the latest reply is heard.
    m_detailRequest.replace(TaskDetailApi::taskDetail(*downLoadTools(), id, detailAsker(), *this,
                                                      [this](const TaskDetailReply &detail) {
                                                          stopLoadingBar();
                                                          // A network failure only stops the bar and leaves
                                                          // the screen as it was; any other reply, a refused
                                                          // one included, is applied.
                                                          if (!detail.reply.isNetworkFailure())
                                                              applyDetailReply(detail);
                                                      }));
}

void TaskDetailVC::applyDetailReply(const TaskDetailReply &detail)
{
    // A reply with no value, refused or unreadable, marks the button as unable to start and leaves
    // the stored task as it is.
    if (!detail.value) {
        showCannotStart();
        return;
    }
    const TaskDetailRecord &record = *detail.value;
    // Replaced even when the reply has no stepInfo: m_dataSource then empties, while m_stepModels
    // and the button keep their last state.
    m_dataSource = record.steps.value_or(QVariantList());
    // A reply without a task record keeps the one shown, so the screen can still ask again.
    if (record.task)
        m_taskData = *record.task;
    reloadSubViewData();
    if (record.steps) {
        QList<TaskActionSHeetModel> models;
        // Positions are 1-based, so the first step gets 1.
        qint64 position = 0;
        for (const QVariant &element : m_dataSource)
            models << TaskActionSHeetModel(mapValue(element), ++position);
        m_stepModels = models;
        setButtonLook(buttonLook(m_stepModels));
    }
    // Runs last, once task data, page and button reflect the reply.
    detailApplied();
}

TaskDetailVC::ButtonLook TaskDetailVC::buttonLook(const QList<TaskActionSHeetModel> &models)
{
    const auto handedIn = [](const TaskActionSHeetModel &model) {
        return model.status() == TaskActionSHeetModel::Waiting ||
               model.status() == TaskActionSHeetModel::Passed;
    };
    const bool allPassed = std::all_of(models.cbegin(), models.cend(), [](const TaskActionSHeetModel &model) {
        return model.status() == TaskActionSHeetModel::Passed;
    });
    // An empty list counts as finished. With 4 steps, the first two waiting or passed and the
    // third not done, leading is 2 and the fill is 2/5 = 0.4; the +1 keeps the fill short of full
    // while any step is unpassed.
    if (models.isEmpty() || allPassed)
        return {QStringLiteral("完成"), Qt::white, 0};
    // A first step not yet handed in shows the start look, whatever later steps have reached.
    if (!handedIn(models.first()))
        return {QStringLiteral("开始任务"), Qt::white, 0};
    int leading = 0;
    while (leading < models.size() && handedIn(models.at(leading)))
        ++leading;
    return {QStringLiteral("任务进行中"), kit::palette::textDark(),
            double(leading) / double(models.size() + 1)};
}

void TaskDetailVC::setButtonLook(const ButtonLook &look)
{
    if (!m_bottomBtn)
        return;
    m_bottomBtn->setTitle(look.title);
    m_bottomBtn->setTitleColor(look.titleColor);
    m_bottomBtn->setPercent(look.percent);
}

void TaskDetailVC::showCannotStart()
{
    if (!m_bottomBtn)
        return;
    // Only colours and title change; the tap target stays, so the step sheet can still open.
    m_bottomBtn->setBackgroundColor(kit::palette::cannotStartShade());
    m_bottomBtn->setTitleColor(kit::palette::textDark());
    m_bottomBtn->setTitle(QStringLiteral("无法进行任务"));
}

void TaskDetailVC::showStepAcctionData()
{
    // A signed-out user is sent to a login screen first when the start needs it; this screen is
    // its delegate, and isLoginSucceed opens the sheet after a successful login.
    if (startNeedsLogin() && !kit::KQUser::share()->isLogin()) {
        auto *login = new account::LoginVC;
        login->setIsSHowBack(true);
        login->setLoginDelegate(this);
        presentViewController(new kit::KQNavigationController(login), true);
        return;
    }
    // Runs even when there are no step models, in which case no sheet opens.
    willOpenStepSheet();
    if (m_stepModels.isEmpty())
        return;
    TaskActionSheetView *sheet = TaskActionSheetView::taksView();
    sheet->setBodyHeight(kStepSheetBodyHeight);
    bool selected = false;
    for (int i = 0; i < m_stepModels.size(); ++i) {
        const qint32 status = m_stepModels.at(i).status();
        // The first step not done or rejected is marked selected and named in the title; the mark
        // stays in m_stepModels until the next detail reply rebuilds them.
        if (status == TaskActionSHeetModel::NotDone || status == TaskActionSHeetModel::Rejected) {
            m_stepModels[i].setIsSelect(true);
            sheet->setTopTitle(QStringLiteral("请进行第%1步").arg(i + 1));
            selected = true;
            break;
        }
    }
    const bool allPassed =
        std::all_of(m_stepModels.cbegin(), m_stepModels.cend(), [](const TaskActionSHeetModel &model) {
            return model.status() == TaskActionSHeetModel::Passed;
        });
    // All steps passed overrides the step prompt; with no step left to do but some not passed, the
    // sheet shows the waiting message.
    if (allPassed)
        sheet->setTopTitle(QStringLiteral("您已完该任务"));
    else if (!selected)
        sheet->setTopTitle(QStringLiteral("您已完成所有步骤\n请耐心等待审核"));
    sheet->setModels(m_stepModels);
    sheet->setDelegate(this);
    sheet->show();
    didOpenStepSheet(sheet);
}

void TaskDetailVC::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    if (!succeeded)
        return;
    // The login screen goes away first, so the sheet opens over this screen.
    if (loginVC)
        loginVC->pullToLastVc();
    showStepAcctionData();
}

void TaskDetailVC::taskActionSheetView(TaskActionSheetView *sheet, int selectNum)
{
    // The sheet closes before the row is checked, so an out-of-range row only closes it; an action
    // key matched by none of the branches below does nothing more.
    sheet->disMiss();
    if (selectNum < 0 || selectNum >= m_stepModels.size())
        return;
    const TaskActionSHeetModel model = m_stepModels.at(selectNum);
    const QString key = model.actionKey();
    if (key == QLatin1String("open_url_web_reg") || key == QLatin1String("open_url_question"))
        openStepAddress(model);
    else if (key == QLatin1String("download_app"))
        downloadStepApp(model);
    else if (key == QLatin1String("open_url_share"))
        openShare(model);
    else if (key == QLatin1String("upload_image"))
        openReport(model);
}

void TaskDetailVC::openStepAddress(const TaskActionSHeetModel &model)
{
    // An address the desktop would not open is refused before anything is reported.
    const QUrl url = openableUrl(stringValue(model.stepData()));
    if (url.isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("网址无效"));
        return;
    }
    const QString title = model.title();
    // A step in any status other than NotDone opens its page again with nothing reported, and the
    // detail is not asked for again.
    if (model.status() != TaskActionSHeetModel::NotDone) {
        if (!openWebPage(url, title))
            kit::KQToastView::showText(QStringLiteral("网址无效"));
        return;
    }
    // A step not done is reported first: its page opens only once the server has accepted the report (a
    // refused step opens nothing), and the task is asked for again.
    reportStep(&TaskDetailApi::reportAddressOpened, model, [this, url, title] {
        if (openWebPage(url, title))
            getTaskDetail();
        else
            kit::KQToastView::showText(QStringLiteral("网址无效"));
    });
}

void TaskDetailVC::downloadStepApp(const TaskActionSHeetModel &model)
{
    const QVariantMap data = mapValue(model.stepData());
    QString probe = stringValue(data, QStringLiteral("package_name"));
    if (!probe.contains(QLatin1String("://")))
        probe += QLatin1String("://");
    // Only a well-formed scheme is asked about; anything else counts as not installed.
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    const QString scheme = probe.left(probe.indexOf(QLatin1String("://")));
    if (kScheme.match(scheme).hasMatch() && services::UrlOpener::shared().canOpen(QUrl(probe))) {
        kit::KQToastView::showText(QStringLiteral("您已经安装该软件"));
        return;
    }
    // Nothing is downloaded here: the download page opens as a step page does.
    const QUrl download = openableUrl(stringValue(data, QStringLiteral("download_url")));
    if (download.isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("下载链接无效"));
        return;
    }
    const QString title = model.title();
    reportStep(&TaskDetailApi::reportDownloadOpened, model, [this, download, title] {
        if (openWebPage(download, title))
            getTaskDetail();
        else
            kit::KQToastView::showText(QStringLiteral("下载链接无效"));
    });
}

bool TaskDetailVC::openWebPage(const QUrl &url, const QString &title)
{
    // The desktop's browser shows the page, or this app's own page screen where the desktop has none.
    return kit::KQWebViewVC::openWebAddress(url, navigationController(), title);
}

void TaskDetailVC::reportStep(StepReport report, const TaskActionSHeetModel &model,
                              std::function<void()> then)
{
    // The id leaves m_reportingSteps whatever the outcome, so a refused or failed report can be
    // tried again with another tap.
    const QString stepId = model.stepId();
    // A step whose report is on its way is not reported again.
    if (m_reportingSteps.contains(stepId))
        return;
    m_reportingSteps.insert(stepId);
    startLoadingBar();
    report(*downLoadTools(), stepId, *this,
           [this, stepId, then = std::move(then)](const StepReported &reported) {
               m_reportingSteps.remove(stepId);
               stopLoadingBar();
               // `then` runs only on an accepted report; a refused or failed one ends here with
               // the bar stopped and no message.
               if (reported.value)
                   then();
           });
}

void TaskDetailVC::openShare(const TaskActionSHeetModel &model)
{
    const QVariantMap data = mapValue(model.stepData());
    auto *share = new ShareTaskDetailVC;
    share->urlString = stringValue(data, QStringLiteral("shareUrl"));
    share->stepId = model.stepId();
    share->taskTitle = stringValue(data, QStringLiteral("shareTitle"));
    share->taskDesc = stringValue(data, QStringLiteral("shareDesc"));
    share->shareImageUrl = stringValue(data, QStringLiteral("shareImage"));
    share->setIsSHowBack(true);
    // Only a step not done or rejected sets netWOrk; a waiting or passed step leaves it false.
    share->netWOrk =
        model.status() == TaskActionSHeetModel::NotDone || model.status() == TaskActionSHeetModel::Rejected;
    // Without a navigation controller the screen would never be shown, so it is deleted here;
    // openReport does the same.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(share, true);
    else
        delete share;
}

void TaskDetailVC::openReport(const TaskActionSHeetModel &model)
{
    const QVariantMap data = mapValue(model.stepData());
    // One filler serves both report screens, which share these fields; image_num_limit becomes
    // minCount, read as an integer.
    const auto fill = [&](auto *report) {
        report->stepId = model.stepId();
        report->minCount = int(intValue(data, QStringLiteral("image_num_limit")));
        report->collectUserInfos = data.value(QStringLiteral("collect_user_info"));
        report->setIsSHowBack(true);
        report->userData = model.userData();
        return report;
    };
    ui::ViewController *report = nullptr;
    // Only a passed step opens PassReportDetailVc; every other status opens PostReportNewVC.
    if (model.status() == TaskActionSHeetModel::Passed)
        report = fill(new PassReportDetailVc);
    else
        report = fill(new PostReportNewVC);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(report, true);
    else
        delete report;
}

void TaskDetailVC::didFinishLoad(ui::WebView *webView)
{
    // Runs after each finished load; the touch script marks the window when it first runs, so a
    // second run on the same document adds no second set of listeners.
    webView->evaluateJavaScript(QString::fromUtf8(kTextSizeScript), this);
    webView->evaluateJavaScript(touchScript(), this);
    webView->evaluateJavaScript(QString::fromUtf8(kGetImagesScript), this, [](const QVariant &result) {
        qCDebug(kit::traceLog).noquote()
            << QStringLiteral("---调用js方法--%1  %2  jsMehtods_result = %3")
                   .arg(QStringLiteral("TaskDetailVC"), QStringLiteral("didFinishLoad"), result.toString());
    });
}

// Only scheme, host and port are compared, so any path on the step page's origin counts; with no
// valid step address stored, no page matches.
bool TaskDetailVC::isOnStepPage(ui::WebView *webView) const
{
    const QUrl shown = webView->url();
    return m_stepPageUrl.isValid() &&
           shown.scheme().compare(m_stepPageUrl.scheme(), Qt::CaseInsensitive) == 0 &&
           shown.host().compare(m_stepPageUrl.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(shown) == defaultPort(m_stepPageUrl);
}

bool TaskDetailVC::shouldStartLoad(ui::WebView *webView, const QUrl &url, bool isMainFrame)
{
    // Any address that parses as a touch report is refused, so the page never navigates to it;
    // every other address loads as usual.
    const StepPageTouch touch = StepPageTouch::parse(url);
    if (touch.kind == StepPageTouch::Kind::NotTouch)
        return true;
    // Only the step page itself reports touches; reports of frames or other pages are swallowed.
    if (isMainFrame && isOnStepPage(webView))
        handleTouch(touch);
    return false;
}

void TaskDetailVC::handleTouch(const StepPageTouch &touch)
{
    switch (touch.kind) {
    case StepPageTouch::Kind::Start: {
        // Each new touch takes a fresh serial; Move, End, Cancel and stopPressTimer bump it too,
        // so only the element answer of a touch still held can start the timer.
        const quint64 serial = ++m_touchSerial;
        m_timer->stop();
        // The last picture is forgotten at once, so a long press never offers an older one.
        m_imageUrl.clear();
        qCDebug(kit::traceLog).noquote()
            << QStringLiteral("touch point (%1, %2)")
                   .arg(QString::number(touch.x, 'f', 6), QString::number(touch.y, 'f', 6));
        if (!m_webView)
            return;
        m_webView->evaluateJavaScript(elementScript(touch.x, touch.y), this,
                                      [this, serial](const QVariant &answer) {
                                          // The answer of a touch that has moved, ended or been followed by
                                          // another is dropped.
                                          if (serial != m_touchSerial)
                                              return;
                                          const QVariantList parts = answer.toList();
                                          // Only an element with tag IMG and a non-empty src
                                          // starts the long-press timer.
                                          if (parts.value(0).toString() != QLatin1String("IMG"))
                                              return;
                                          m_imageUrl = parts.value(1).toString();
                                          if (!m_imageUrl.isEmpty())
                                              m_timer->start(kLongPressMs);
                                      });
        return;
    }
    case StepPageTouch::Kind::Move:
    case StepPageTouch::Kind::End:
    case StepPageTouch::Kind::Cancel:
        ++m_touchSerial;
        m_timer->stop();
        return;
    case StepPageTouch::Kind::NotTouch:
    case StepPageTouch::Kind::Other:
        return;
    }
}

void TaskDetailVC::handleLongTouch()
{
    // Stopped first so the sheet is offered only once for each held press.
    m_timer->stop();
    if (m_imageUrl.isEmpty())
        return;
    auto *sheet = new ui::ActionSheet(QString(), this, QStringLiteral("取消"), QStringLiteral("保存图片"));
    // The tag lets the click handler tell this sheet from any other action sheet that reports to
    // this screen.
    sheet->setTag(kPictureSheetTag);
    sheet->setObjectName(QStringLiteral("pictureSheet"));
    sheet->showInView(view());
}

void TaskDetailVC::actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex)
{
    // Any other sheet, or any other button such as cancel, is ignored.
    if (actionSheet->tag() != kPictureSheetTag || buttonIndex != actionSheet->destructiveButtonIndex())
        return;
    // The earlier fetch object, if any, is deleted before a new one is made, so at most one exists
    // at a time.
    delete m_pictureFetch;
    m_pictureFetch = new StepPictureFetch(this);
    m_pictureFetch->fetch(QUrl(m_imageUrl), [this](const QImage &image) {
        // A failed fetch, a null image, saves nothing and shows nothing; a failed save shows the
        // album's error domain as a toast.
        if (image.isNull())
            return;
        services::PhotoAlbum::saveImage(image, this, [](const services::PhotoAlbum::Result &result) {
            if (!result.ok)
                kit::KQToastView::showText(result.errorDomain);
        });
    });
}

void TaskDetailVC::stopPressTimer()
{
    // Bumping the serial also drops an element answer still on its way, which could otherwise
    // start the timer again.
    ++m_touchSerial;
    m_timer->stop();
}

void TaskDetailVC::startLoadingBar()
{
    // The one shared bar belongs to the screen on show: a screen covered by another (the page a step has
    // just opened, for instance) asks without it.
    if (!isInWindowAppearance())
        return;
    kit::HeaderRereshView::share()->showInView(viewContent());
}

void TaskDetailVC::stopLoadingBar()
{
    // The shared bar is stopped only when it is in this screen's view, so a bar shown by another
    // screen is left running.
    kit::HeaderRereshView::share()->stopIfInView(view());
}

void TaskDetailVC::beginDealloc()
{
    stopPressTimer();
    if (!m_webView)
        return;
    // The page is stopped and blanked before its delegate is cleared, so no further load or touch
    // report reaches this screen; the pointer is then nulled so the destructor skips the view.
    m_webView->stop();
    m_webView->loadHtml(QString(), QUrl(QStringLiteral("about:blank")));
    m_webView->setDelegate(nullptr);
    m_webView->removeFromSuperview();
    m_webView = nullptr;
}

} // namespace velunto::tasks

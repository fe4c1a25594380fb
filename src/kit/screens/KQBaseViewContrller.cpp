/*
 * Base screen that builds a brand-coloured bar and a scroll content area. Both are sized from the
 * screen, the status bar and any visible tab bar. Requests go out on two paths: a per-screen block
 * tool, and form requests through FormPostClient. Form requests are tracked in m_httpArray, with
 * optional completions in m_formCompletions. A form reply reaches its completion if one was given,
 * otherwise the overridable getDataSucceedWidthRequest or getDataFailed. An expired token is
 * handled before either. teardown() runs once, from DeferredDelete or from the destructor. It
 * cancels every request before the subclass's beginDealloc.
 */
#include "KQBaseViewContrller.h"

#include "KQMaskView.h"
#include "KQNavigationController.h"
#include "KQScrollView.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/requests/TokenExpiry.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/Settings.h"
#include "kit/widgets/HeaderRereshView.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UrlCoding.h"
#include "platform/net/FormPostClient.h"
#include "platform/net/FormRequest.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextMeasure.h"
#include "platform/ui/views/View.h"

#include <QEvent>

namespace velunto::kit {

namespace {

// Compared exactly against the path part of an address, never searched for inside it.
const QString kLoginPath = QStringLiteral("/site/login");

// Where a form request goes: the login to the secure API base (any query dropped), whether it comes as the
// path or as a full address; another full "http://" or "https://" address as it is; every other address is a
// path under the API base. The address is told by its start and its path, never by text found anywhere in
// it: a query may well carry "http" or "/site/login" (an address handed on as a value).
QString formRequestAddress(const QString &url)
{
    // Example: "/site/login?next=1" is not full; its path "/site/login" gives the secure base +
    // "/site/login" with the query dropped. "/news/list?from=/site/login" has path "/news/list",
    // so it becomes the API base followed by the whole string, query included.
    const bool full = url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
    // section(…, 0, 0) keeps the text before the first '?', or the whole string when there is
    // none.
    const QString path = full ? QUrl(url).path() : url.section(QLatin1Char('?'), 0, 0);
    if (path == kLoginPath)
        return setting(config::kSecureApiBase) + kLoginPath;
    return full ? url : setting(config::kApiBase) + url;
}

// A reply body read as JSON: an object or an array, else null.
QVariant jsonContainer(const QByteArray &body)
{
    // Unparsable text and JSON scalars both come back null, so callers only ever see an object, an
    // array or null.
    const std::optional<QVariant> parsed = foundation::parseJson(body);
    if (!parsed)
        return {};
    const int type = parsed->typeId();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantList ? *parsed : QVariant();
}

} // namespace

KQBaseViewContrller::KQBaseViewContrller(QObject *parent) : ui::ViewController(parent) {}

KQBaseViewContrller::~KQBaseViewContrller()
{
    // In the destructor the subclass part is already gone, so only the base beginDealloc runs
    // here. m_tornDown makes this call a no-op after the DeferredDelete pass.
    teardown();
}

bool KQBaseViewContrller::event(QEvent *event)
{
    // Containers free their screens later; the whole screen still exists here, so its subclass's
    // beginDealloc runs.
    if (event->type() == QEvent::DeferredDelete)
        teardown();
    return ui::ViewController::event(event);
}

void KQBaseViewContrller::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (isViewLoaded())
        HeaderRereshView::share()->stopIfInView(view());
    // Cancelling first means no completion or delegate callback reaches a screen that is tearing
    // down.
    cancelAllHttp();
    beginDealloc();
    if (m_viewContent) {
        // The delegate is cleared before the delete, so the scroll view cannot call back into this
        // screen while it is destroyed.
        m_viewContent->setDelegate(nullptr);
        delete m_viewContent.data();
    }
}

void KQBaseViewContrller::beginDealloc() {}

// Set-up

void KQBaseViewContrller::viewDidLoad()
{
    m_isBaseVCFirstAppear = true;
    // The bar goes in before the content area, and the bar buttons are added after both.
    addNvView();
    view()->addSubview(viewContent());
    viewContent()->setBackgroundColor(palette::background());
    addNVLeftBtn();
    addNVRightBtn();
    // A screen that names itself with setTitle shows that name in its bar, and keeps it in step.
    if (!title().isEmpty())
        nvTitleLabel()->setText(title());
    // The screen is the connection's context, so the title binding ends with the screen.
    connect(this, &ui::ViewController::titleChanged, this,
            [this](const QString &text) { nvTitleLabel()->setText(text); });
}

void KQBaseViewContrller::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Only a KQNavigationController resets its tab bar state; other navigation controllers are
    // skipped.
    if (auto *navigation = qobject_cast<KQNavigationController *>(navigationController()))
        navigation->reSetTabBarState();
}

void KQBaseViewContrller::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    if (!m_isBaseVCFirstAppear)
        return;
    m_isBaseVCFirstAppear = false;
    // Nested scroll views take their content size from what was built into them.
    for (QObject *child : viewContent()->contentView()->children()) {
        if (auto *nested = qobject_cast<KQScrollView *>(child))
            nested->autoSetContentSize();
    }
}

void KQBaseViewContrller::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // Clears focus on leaving, so no field of this screen keeps keyboard focus.
    resignSubViews(m_viewContent);
}

void KQBaseViewContrller::resignSubViews(QWidget *view)
{
    if (!view)
        return;
    if (view->hasFocus())
        view->clearFocus();
    // findChildren searches recursively, so every descendant is checked.
    for (QWidget *widget : view->findChildren<QWidget *>()) {
        if (widget->hasFocus())
            widget->clearFocus();
    }
}

// The bar

void KQBaseViewContrller::addNvView()
{
    ui::View *screen = view();
    // Returns early once the bar exists. The bar spans the full screen width and covers the status
    // bar plus the bar height.
    if (m_nvView)
        return;
    const qreal width = ui::Application::screenBounds().width();
    m_nvView = new ui::View(QRectF(0, 0, width, ui::Application::statusBarHeight() + kNavigationBarHeight));
    m_nvView->setObjectName(QStringLiteral("nvView"));
    m_nvView->setBackgroundColor(palette::brand());
    screen->addSubview(m_nvView);
}

ui::Label *KQBaseViewContrller::nvTitleLabel()
{
    // Built lazily, creating the bar first if needed. It is a 200×40 label centred horizontally at
    // y 42.
    if (!m_nvTitleLabel) {
        addNvView();
        m_nvTitleLabel = new ui::Label(QRectF(0, 0, 200, 40));
        m_nvTitleLabel->setObjectName(QStringLiteral("nvTitleLabel"));
        m_nvTitleLabel->setFont(ui::Font::systemFont(19));
        m_nvTitleLabel->setTextAlignment(Qt::AlignHCenter);
        m_nvTitleLabel->setTextColor(Qt::white);
        m_nvTitleLabel->setCenter(QPointF(ui::Application::screenBounds().width() / 2, 42));
        m_nvView->addSubview(m_nvTitleLabel);
    }
    return m_nvTitleLabel;
}

void KQBaseViewContrller::setIsSHowBack(bool isSHowBack)
{
    // The value is stored, so a back button created later still picks it up in addNVLeftBtn.
    m_isSHowBack = isSHowBack;
    if (m_nvLeftBackBtn)
        m_nvLeftBackBtn->setViewHidden(!isSHowBack);
}

void KQBaseViewContrller::addNVLeftBtn()
{
    if (!m_nvLeftBackBtn) {
        m_nvLeftBackBtn = KQButton::buttonFrame(QRectF(0, ui::Application::statusBarHeight() + 4.5, 35, 35),
                                                ui::Image::named(QStringLiteral("return")), ui::Image());
        m_nvLeftBackBtn->setObjectName(QStringLiteral("nvLeftBackBtn"));
        m_nvLeftBackBtn->addTarget(this, [this](ui::Button *) { pullToLastVc(); });
        m_nvLeftBackBtn->setViewHidden(true);
        addNvView();
        m_nvView->addSubview(m_nvLeftBackBtn);
    }
    // This only ever shows the button; hiding it again goes through setIsSHowBack.
    if (m_isSHowBack)
        m_nvLeftBackBtn->setViewHidden(false);
}

void KQBaseViewContrller::addNVRightBtn() {}

void KQBaseViewContrller::hiddenNavi()
{
    addNvView();
    // Hiding the bar and then reloading lets the content area move up to top 0.
    m_nvView->setViewHidden(true);
    reloadViewContent();
}

// The content area

KQScrollView *KQBaseViewContrller::viewContent()
{
    if (!m_viewContent) {
        m_viewContent = new KQScrollView;
        m_viewContent->setObjectName(QStringLiteral("viewContent"));
        m_viewContent->setBackgroundColor(palette::background());
        m_viewContent->setBounces(false);
        m_viewContent->setShowsHorizontalScrollIndicator(false);
        m_viewContent->setShowsVerticalScrollIndicator(false);
        m_viewContent->setIsAutoSetInset(true);
        // The frame is set as soon as the view is created, from the bar and tab bar state at that
        // moment.
        reloadViewContent();
    }
    return m_viewContent;
}

void KQBaseViewContrller::setViewContent(KQScrollView *viewContent)
{
    m_viewContent = viewContent;
}

void KQBaseViewContrller::reloadViewContent()
{
    if (!m_viewContent)
        return;
    const QRectF screen = ui::Application::screenBounds();
    const qreal top =
        m_nvView && m_nvView->isViewHidden() ? 0 : ui::Application::statusBarHeight() + kNavigationBarHeight;
    qreal bottom = 0;
    if (ui::TabBarController *tabs = tabBarController(); tabs && !tabs->tabBar()->isViewHidden())
        bottom = tabs->tabBar()->height();
    m_viewContent->setFrame(QRectF(0, top, screen.width(), screen.height() - top - bottom));
}

// Back

void KQBaseViewContrller::pullToLastVc()
{
    if (ui::NavigationController *navigation = navigationController()) {
        // With only the root left in the stack, the navigation controller is dismissed if it was
        // presented; otherwise the top screen is popped.
        if (navigation->viewControllers().size() < 2) {
            if (navigation->presentingViewController())
                navigation->dismissViewController(true);
        } else {
            navigation->popViewControllerAnimated(true);
        }
    } else if (presentingViewController()) {
        dismissViewController(true);
    }
    // Cancels after leaving, whichever way the screen went, so late replies are dropped.
    cancelAllHttp();
}

// The busy mask

void KQBaseViewContrller::showMaskViewtoParentView(QWidget *parentView)
{
    if (!parentView)
        return;
    KQMaskView *mask = KQMaskView::share();
    // The mask is shared, so it is first taken out of any other parent and shows in one place
    // only.
    if (mask->parentWidget())
        mask->takeOut();
    if (auto *scrollView = qobject_cast<ui::ScrollView *>(parentView)) {
        // A scroll view's visible bounds start at its content offset.
        mask->setFrame(QRectF(scrollView->contentOffset(), scrollView->frame().size()));
        scrollView->addSubview(mask);
    } else if (auto *plainView = qobject_cast<ui::View *>(parentView)) {
        mask->setFrame(plainView->bounds());
        plainView->addSubview(mask);
    } else {
        mask->setFrame(QRectF(parentView->rect()));
        // A plain QWidget gets the mask as a direct child, raised above its siblings.
        mask->setParent(parentView);
        mask->raise();
        mask->show();
    }
}

void KQBaseViewContrller::removeMaskView()
{
    KQMaskView *mask = KQMaskView::share();
    // Only removes the mask when it sits inside this screen's view, so one screen never takes
    // another's mask away.
    if (isViewLoaded() && view()->isAncestorOf(mask))
        mask->takeOut();
}

// The request tool

DownLoadTools *KQBaseViewContrller::downLoadTools()
{
    if (!m_downLoadTools)
        m_downLoadTools = new DownLoadTools(this);
    return m_downLoadTools;
}

bool KQBaseViewContrller::hasOperationWithUrl(const QString &text) const
{
    // Without a tool, no block request was ever sent from this screen.
    if (!m_downLoadTools)
        return false;
    for (const net::HttpRequestInfo &request : m_downLoadTools->manager()->requests()) {
        // Substring match against the percent-encoded URL, so `text` must be given encoded: a
        // space would have to be "%20".
        if (request.url.toString(QUrl::FullyEncoded).contains(text))
            return true;
    }
    return false;
}

// The form path

net::FormPostClient *KQBaseViewContrller::formPostClient()
{
    if (!m_formPostClient)
        m_formPostClient = new net::FormPostClient(this);
    return m_formPostClient;
}

net::FormRequest *KQBaseViewContrller::getDataWithUrl(const QString &url, const QVariantMap &stringDict,
                                                      const QList<net::FormFilePart> &andData, int tag)
{
    // The address is resolved first, then escaped and parsed strictly.
    const QString escaped = foundation::UrlCoding::escapeUrl(formRequestAddress(url));
    net::FormRequest *request = formPostClient()->request(QUrl(escaped, QUrl::StrictMode));
    request->addRequestHeader("Accept", DownLoadTools::acceptHeader());
    request->setTag(tag);
    // Certificates are verified for every address, the login's included.
    for (auto field = stringDict.cbegin(); field != stringDict.cend(); ++field)
        request->addValue(field.key(), foundation::stringValue(field.value()));
    for (const net::FormFilePart &file : andData)
        request->addFile(file);
    request->setDelegate(this);
    // Tracked through QPointer, so a request deleted elsewhere drops out of httpArray().
    m_httpArray.append(request);
    request->start();
    return request;
}

net::FormRequest *KQBaseViewContrller::postForm(const QString &url, const QVariantMap &stringDict,
                                                const QList<net::FormFilePart> &andData,
                                                std::function<void(const ApiReply &)> done)
{
    // Tag 0; the reply goes to `done` instead of the overridable hooks.
    net::FormRequest *request = getDataWithUrl(url, stringDict, andData, 0);
    m_formCompletions.insert(request, std::move(done));
    return request;
}

QList<net::FormRequest *> KQBaseViewContrller::httpArray() const
{
    // Skips requests that have already been deleted.
    QList<net::FormRequest *> requests;
    for (const QPointer<net::FormRequest> &request : m_httpArray) {
        if (request)
            requests.append(request);
    }
    return requests;
}

bool KQBaseViewContrller::hasRequestWithTag(int tag) const
{
    for (const net::FormRequest *request : httpArray()) {
        if (request->tag() == tag)
            return true;
    }
    return false;
}

void KQBaseViewContrller::cancelAllHttp()
{
    if (m_downLoadTools)
        m_downLoadTools->manager()->cancelAll();
    for (net::FormRequest *request : httpArray())
        request->cancel();
    m_httpArray.clear();
    m_formCompletions.clear();
}

void KQBaseViewContrller::requestFinished(net::FormRequest *request)
{
    // Removed from tracking before any callback, so hasRequestWithTag no longer sees the request.
    m_httpArray.removeAll(request);
    const QVariant body = jsonContainer(request->responseData());
    // take() removes the entry, so `done` runs at most once. A missing entry gives an empty
    // function, and the reply falls through to getDataSucceedWidthRequest.
    if (const auto done = m_formCompletions.take(request)) {
        done(body.isNull() ? ApiReply::unreadable(request->responseStatusCode())
                           : ApiReply::answered(body, request->responseStatusCode()));
        return;
    }
    getDataSucceedWidthRequest(request, body);
}

void KQBaseViewContrller::requestFailed(net::FormRequest *request)
{
    m_httpArray.removeAll(request);
    // The completion is taken before the expiry check, so an expired-token reply discards it
    // without running it.
    const auto done = m_formCompletions.take(request);
    const QVariant body = jsonContainer(request->responseData());
    // On an expired token only the mask is removed; neither `done` nor getDataFailed runs.
    if (TokenExpiry::signOutIfExpired(body, this)) {
        removeMaskView();
        return;
    }
    if (done) {
        const net::FormRequest::Error error = request->error();
        // Timeout and Unauthorized map across as they are; every other form error becomes
        // Transport.
        done(ApiReply::networkFailed(request->responseStatusCode(), body,
                                     error == net::FormRequest::Error::Timeout ? net::HttpError::Timeout
                                     : error == net::FormRequest::Error::Unauthorized
                                         ? net::HttpError::Unauthorized
                                         : net::HttpError::Transport));
        return;
    }
    getDataFailed(request);
}

void KQBaseViewContrller::getDataSucceedWidthRequest(net::FormRequest *, const QVariant &) {}

void KQBaseViewContrller::getDataFailed(net::FormRequest *) {}

// Measures

qreal KQBaseViewContrller::getSizeWithSuperSize(qreal length)
{
    // Scales a design length to the real screen width. For example, if kDesignWidth were 375 on a
    // 414-wide screen, 100 becomes 110.4.
    return length / kDesignWidth * ui::Application::screenBounds().width();
}

QSizeF KQBaseViewContrller::getLabelWidthWithText(const QString &text, const std::optional<QFont> &font,
                                                  const QSizeF &contentSize)
{
    // Falls back to the 15-point system font when no font is given.
    return ui::TextMeasure::sizeOfText(text, font.value_or(ui::Font::systemFont(15)), contentSize);
}

} // namespace velunto::kit

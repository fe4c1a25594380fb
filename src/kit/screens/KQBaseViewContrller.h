#pragma once

#include "KQScrollView.h"
#include "kit/requests/ApiReply.h"
#include "platform/net/FormFilePart.h"
#include "platform/net/FormPostClientDelegate.h"
#include "platform/ui/containers/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace velunto::net {
class FormPostClient;
class FormRequest;
} // namespace velunto::net

namespace velunto::kit {

class DownLoadTools;

// The base of every screen: its own bar (a band with a title and a back button), a content area that keeps
// clear of the keyboard, the shared busy mask, its own request tool and the form path, a tagged form POST
// answered through two hooks. Every request of a screen is cancelled when the screen closes; no reply ever
// reaches a closed screen, and a cancelled request runs no hook.
//
// Subclasses build their content in viewDidLoad after calling this class's, and customise the screen
// through the hooks addNVLeftBtn, addNVRightBtn, pullToLastVc, getDataSucceedWidthRequest, getDataFailed
// and beginDealloc.
class KQBaseViewContrller : public ui::ViewController, public net::FormPostClientDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kNavigationBarHeight = 44;
    // Lengths are designed for a screen of this width.
    static constexpr qreal kDesignWidth = 320;

    explicit KQBaseViewContrller(QObject *parent = nullptr);
    ~KQBaseViewContrller() override;

    // Set when the view is loaded, cleared at the first appearance.
    bool isBaseVCFirstAppear() const { return m_isBaseVCFirstAppear; }

    // Whether the back button shows; may be set before or after the view is loaded.
    bool isSHowBack() const { return m_isSHowBack; }
    void setIsSHowBack(bool isSHowBack);

    // The screen's own request tool, made on first use; its requests are cancelled when the screen closes.
    DownLoadTools *downLoadTools();

    // The bar band, made with the view.
    ui::View *nvView() const { return m_nvView; }
    // Makes the bar band if it is missing.
    void addNvView();
    // The title label, made and placed in the bar on first use. A screen with a title (setTitle) shows it
    // here from its loading on.
    ui::Label *nvTitleLabel();
    ui::Button *nvLeftBackBtn() const { return m_nvLeftBackBtn; }
    // Hides the bar and lets the content area start at the top of the screen.
    void hiddenNavi();

    // The content area, made (and placed) on first use.
    KQScrollView *viewContent();
    // Replaces the content area; nullptr takes it away.
    void setViewContent(KQScrollView *viewContent);
    // Places the content area again: below the bar unless it is hidden, above the tab bar when one showed
    // as it was made.
    void reloadViewContent();

    // Takes the keyboard focus from `view` and every view inside it.
    static void resignSubViews(QWidget *view);

    // The back action: pops this screen, or closes the navigation stack it was presented in, then cancels
    // the screen's requests. Screens that report or clean up first end by calling this.
    virtual void pullToLastVc();

    // Whether leaving the re-login prompt's login screen unsigned keeps the tabs as they are (the home
    // screen); from any other screen the tabs are rebuilt, so the user starts again on the first tab.
    virtual bool keepsTabsWhenLoginLeft() const { return false; }

    // Lays the shared busy mask over `view` (nothing for nullptr), taking it from wherever it was.
    void showMaskViewtoParentView(QWidget *view);
    // Takes the busy mask away if it lies anywhere in this screen's view; one over another screen stays.
    void removeMaskView();

    // Sends a form POST. `url` is relative to the API base, or a full "http://" / "https://" address; the
    // login path "/site/login" goes to the secure API base. `stringDict` holds the form fields; with file
    // parts the body is multipart, else URL-encoded. The answer comes through getDataSucceedWidthRequest
    // (any HTTP reply but 401) or getDataFailed; a 401 with an expired-token word brings the re-login prompt
    // instead. Returns the request, which stays valid until it has reported.
    net::FormRequest *getDataWithUrl(const QString &url, const QVariantMap &stringDict,
                                     const QList<net::FormFilePart> &andData, int tag);
    // The same request answered through `done` instead of the two hooks: an HTTP reply but 401 is Answered
    // (or Unreadable when its body is not a JSON object or array), a failure is NetworkFailed; a 401 with an
    // expired-token word brings the re-login prompt and `done` does not run.
    net::FormRequest *postForm(const QString &url, const QVariantMap &stringDict,
                               const QList<net::FormFilePart> &andData,
                               std::function<void(const ApiReply &)> done);
    // The form requests in flight, in the order sent.
    QList<net::FormRequest *> httpArray() const;
    bool hasRequestWithTag(int tag) const;
    // Whether a request of this screen's own request tool whose (escaped, absolute) address contains
    // `text` is in flight.
    bool hasOperationWithUrl(const QString &text) const;
    // Cancels every request of this screen, of both paths; none of them reports.
    void cancelAllHttp();

    // A length designed for a 320-point-wide screen, scaled to the screen's width.
    static qreal getSizeWithSuperSize(qreal length);
    // The size `text` needs within `contentSize`, fractions kept; without a font, in the system font of 15.
    static QSizeF getLabelWidthWithText(const QString &text, const std::optional<QFont> &font,
                                        const QSizeF &contentSize);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool event(QEvent *event) override;

    // Builds the back button (hidden unless isSHowBack) into the bar.
    virtual void addNVLeftBtn();
    // Adds right-hand buttons to the bar; nothing here.
    virtual void addNVRightBtn();
    // A form request finished with any HTTP reply but 401; `data` is its body read as a JSON object or
    // array, or null. The request's tag tells which one.
    virtual void getDataSucceedWidthRequest(net::FormRequest *request, const QVariant &data);
    // A form request failed (transport error, time-out, a 401 without an expired-token word).
    virtual void getDataFailed(net::FormRequest *request);
    // Clean-up of a subclass, run as the screen is about to be freed (before the content area is taken
    // apart). It runs when the screen is deleted later, as its containers do; a screen deleted directly
    // skips it, and its subclasses' destructors do their clean-up.
    virtual void beginDealloc();

    // net::FormPostClientDelegate
    void requestFinished(net::FormRequest *request) override;
    void requestFailed(net::FormRequest *request) override;

private:
    net::FormPostClient *formPostClient();
    void teardown();

    bool m_isBaseVCFirstAppear = false;
    bool m_isSHowBack = false;
    bool m_tornDown = false;
    DownLoadTools *m_downLoadTools = nullptr;
    QPointer<KQScrollView> m_viewContent;
    QPointer<ui::Label> m_nvTitleLabel;
    QPointer<ui::View> m_nvView;
    QPointer<ui::Button> m_nvLeftBackBtn;
    net::FormPostClient *m_formPostClient = nullptr;
    QList<QPointer<net::FormRequest>> m_httpArray;
    // The completions of the requests sent with postForm, until they report.
    QHash<const net::FormRequest *, std::function<void(const ApiReply &)>> m_formCompletions;
};

} // namespace velunto::kit

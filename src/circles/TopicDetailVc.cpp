/*
 * Builds the topic-detail screen: a table whose header view shows the topic and whose rows are its
 * comments, with a comment bar pinned to the bottom of the content area. viewDidLoad creates the
 * list, the bar and the header in that order, shows any model already set, then fetches the topic
 * with its comments; the answer replaces m_model and m_commendList and reloads the table.
 * m_targetId carries the comment being answered from a row tap to the next send, and it is cleared
 * when the field loses focus, when the list is dragged and when a send starts. m_sending and
 * m_deleting stop a second request from starting while one is in flight.
 */
#include "TopicDetailVc.h"

#include "CircleLoginGate.h"
#include "CircleTopicsApi.h"
#include "TopicDetailCell.h"
#include "TopicDetailHeaderView.h"

#include "kit/browsing/PlainTableView.h"
#include "kit/browsing/ReusableCell.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/KQView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"

#include <QEvent>
#include <QLineEdit>

namespace velunto::circles {

TopicDetailVc::TopicDetailVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

TopicDetailVc::~TopicDetailVc() = default;

void TopicDetailVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    setIsSHowBack(true);
    nvTitleLabel()->setText(QStringLiteral("帖子详情"));

    const QRectF content = viewContent()->bounds();
    // The list stops kBarHeight short of the bottom, which leaves the space that addBtmView fills
    // with the comment bar.
    m_bodyListView =
        kit::PlainTableView::make(QRectF(0, 0, content.width(), content.height() - kBarHeight), viewContent(),
                                  QStringLiteral("commentList"), this, this, kit::palette::background());

    // addBtmView creates m_commendView, which the focus request just below needs, and
    // addHeaderView needs m_bodyListView made above.
    addBtmView();
    addHeaderView();
    // In comment mode the keyboard is requested here and again in viewDidAppear.
    if (m_isCommend)
        m_commendView->becomeFirstResponder();
    // A model passed in through setModel is shown at once, before the network answer replaces it.
    if (m_model) {
        m_model->makeOwnTopicTest();
        showModelInHeader();
    }
    viewContent()->setIsAutoSetInset(false);
    // The observer moves the bar and resizes the list. It is stopped in beginDealloc.
    m_keyboardObserver.observe(
        this, [this](qreal height) { keyBoardShowNotify(height); }, [this] { keyBoardHideNotify(); });
    getNetCommendData();
}

void TopicDetailVc::viewDidAppear(bool animated)
{
    kit::KQBaseViewContrller::viewDidAppear(animated);
    // The field can take the keyboard only once the screen is in the window.
    if (!m_appeared && m_isCommend)
        m_commendView->becomeFirstResponder();
    // This is set after the check, so only the first appearance asks for focus and later returns
    // to this screen leave the keyboard down.
    m_appeared = true;
}

void TopicDetailVc::beginDealloc()
{
    // The observer is stopped before the base teardown, so its lambdas, which capture this, are
    // not left registered.
    m_keyboardObserver.stop();
    kit::KQBaseViewContrller::beginDealloc();
}

void TopicDetailVc::addBtmView()
{
    const QRectF content = viewContent()->bounds();
    const qreal s = kit::screenWidth();
    // The bar is kBarHeight (55) tall at the bottom of the content. The 40-high box at y 7.5 is
    // centred in it: 7.5 + 40 + 7.5 = 55.
    m_btmBgView = new ui::View(QRectF(0, content.height() - kBarHeight, s, kBarHeight));
    m_btmBgView->setObjectName(QStringLiteral("commentBar"));
    m_btmBgView->setBackgroundColor(kit::palette::background());
    // The box width s - 70 leaves room for the send button. On a 375-wide screen the box spans 15
    // to 320 and the button spans 327.5 to 367.5.
    auto *box = new ui::View(QRectF(15, 7.5, s - 70, 40), m_btmBgView);
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(5);
    box->setClipsToBounds(true);
    box->setBorder(1, kit::palette::line());
    m_commendView = new ui::TextField(QRectF(5, 0, box->width() - 10, 40), box);
    m_commendView->setObjectName(QStringLiteral("commendView"));
    m_commendView->setPlaceholder(QStringLiteral("说点啥呢......"));
    // The inner line edit is watched because its focus loss ends editing. It is held as a plain
    // QObject for the comparison in eventFilter.
    m_commendInput = m_commendView->lineEdit();
    m_commendInput->installEventFilter(this);
    // The return key and the send button both go through sendBtnClick, whose m_sending check stops
    // a double send.
    connect(m_commendView, &ui::TextField::returnKeyPressed, this, [this] { sendBtnClick(); });
    auto *send = new ui::Button(QRectF(s - 47.5, 7.5, 40, 40), m_btmBgView);
    send->setObjectName(QStringLiteral("sendBtn"));
    send->setImage(ui::Image::named(QStringLiteral("topick_detail_send")));
    send->addTarget(this, [this](ui::Button *) { sendBtnClick(); });
    viewContent()->addMySubView(m_btmBgView);
}

void TopicDetailVc::addHeaderView()
{
    // The header starts 300 high, and showModelInHeader resizes it to its content once a model is
    // set.
    m_headerView = new TopicDetailHeaderView(QRectF(0, 0, kit::screenWidth(), 300));
    m_headerView->deleteBtnAddTarget(this, [this] { deleteBTnClick(); });
    m_bodyListView->setTableHeaderView(m_headerView);
}

void TopicDetailVc::showModelInHeader()
{
    // There is nothing to show into until addHeaderView has run.
    if (!m_headerView)
        return;
    m_headerView->setModel(m_model);
    // The header is sized to its subviews and then reset to full screen width at that height. It
    // is then set on the table again so the table takes the new height.
    kit::KQView::autoAdaptSubViews(m_headerView);
    m_headerView->setFrame(QRectF(0, 0, kit::screenWidth(), m_headerView->height()));
    m_bodyListView->setTableHeaderView(m_headerView);
    m_bodyListView->reloadData();
}

bool TopicDetailVc::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as a plain object: the line edit loses its focus while it and its field are destroyed,
    // when neither has its own type any more.
    if (event->type() == QEvent::FocusOut && m_commendInput && watched == m_commendInput.data())
        textFieldDidEndEditing();
    return kit::KQBaseViewContrller::eventFilter(watched, event);
}

void TopicDetailVc::textFieldDidEndEditing()
{
    // Leaving the field drops the comment being answered, so the next send goes to the topic
    // itself (targetId then reads "0").
    m_targetId.clear();
}

void TopicDetailVc::keyBoardShowNotify(qreal keyboardHeight)
{
    if (!m_btmBgView || !m_bodyListView)
        return;
    const QRectF content = viewContent()->bounds();
    // The bar rises by the keyboard height. With content 600 high and a 300 keyboard, the bar sits
    // at y 245 and the list ends at 245.
    m_btmBgView->setFrame(
        QRectF(0, content.height() - kBarHeight - keyboardHeight, content.width(), kBarHeight));
    m_bodyListView->setFrame(QRectF(0, 0, content.width(), m_btmBgView->y()));
}

void TopicDetailVc::keyBoardHideNotify()
{
    if (!m_btmBgView || !m_bodyListView)
        return;
    const QRectF content = viewContent()->bounds();
    // The bar goes back to content height minus kBarHeight, and the list grows back to meet it.
    m_btmBgView->setFrame(QRectF(0, content.height() - kBarHeight, kit::screenWidth(), kBarHeight));
    m_bodyListView->setFrame(QRectF(0, 0, kit::screenWidth(), m_btmBgView->y()));
}

void TopicDetailVc::getNetCommendData()
{
    // Without a model there is no topicId to ask for.
    if (!m_model)
        return;
    CircleTopicsApi::viewTopic(*downLoadTools(), m_model->topicId, *this,
                               [this](const kit::ApiResult<CircleTopicWithComments> &result) {
                                   // A topic gone from the server says why, rather than an empty page.
                                   if (!result.value) {
                                       kit::toastApiFailure(result.reply);
                                       return;
                                   }
                                   // Either part of the answer may be missing, and only the parts
                                   // that came back replace current state.
                                   if (result.value->topic) {
                                       m_model = result.value->topic;
                                       // The fresh model gets makeOwnTopicTest as the passed-in
                                       // one did in viewDidLoad, before the header shows it.
                                       m_model->makeOwnTopicTest();
                                       showModelInHeader();
                                   }
                                   if (result.value->comments)
                                       m_commendList = *result.value->comments;
                                   m_bodyListView->reloadData();
                               });
}

void TopicDetailVc::sendBtnClick()
{
    if (m_sending || !m_model)
        return;
    // Text and target are read before the field gives up focus, because losing focus clears
    // m_targetId through textFieldDidEndEditing.
    const QString text = m_commendView->text().trimmed();
    const QString target = targetId();
    m_commendView->resignFirstResponder();
    m_targetId.clear();
    // Empty text stops here, with the target already cleared.
    if (text.isEmpty())
        return;
    // Without a login the target is put back so the answer is not lost. The "0" that targetId
    // returns for none maps back to an empty m_targetId.
    if (!CircleLoginGate::requireLogin(this)) {
        m_targetId = target == QLatin1String("0") ? QString() : target;
        return;
    }
    m_sending = true;
    // Runs on failure: it unlocks sending and restores the target, while the text stays in the
    // field for a retry.
    auto keepTarget = [this, target] {
        m_sending = false;
        m_targetId = target == QLatin1String("0") ? QString() : target;
    };
    CircleTopicsApi::createComment(*downLoadTools(), m_model->topicId, target, text, *this,
                                   [this, keepTarget](const kit::ApiOutcome &result) {
                                       // On success the field is emptied and the whole topic is
                                       // fetched again so the new comment shows. The target is not
                                       // restored.
                                       if (result.value) {
                                           m_sending = false;
                                           m_commendView->setText(QString());
                                           getNetCommendData();
                                           return;
                                       }
                                       keepTarget();
                                       kit::toastApiFailure(result.reply);
                                   });
}

void TopicDetailVc::deleteBTnClick()
{
    // m_deleting stays true after success, so no second delete starts during the delay before the
    // screen is left.
    if (m_deleting || !m_model || !CircleLoginGate::requireLogin(this))
        return;
    m_deleting = true;
    CircleTopicsApi::deleteTopic(*downLoadTools(), m_model->topicId, *this,
                                 [this](const kit::ApiOutcome &result) {
                                     if (result.value) {
                                         kit::KQToastView::showText(QStringLiteral("删除成功"));
                                         // Waits 500 ms so the toast is seen before pullToLastVc
                                         // leaves. The timer is bound to this.
                                         foundation::Timer::singleShot(500, this, [this] { pullToLastVc(); });
                                         return;
                                     }
                                     // Only a failed delete unlocks the button again.
                                     m_deleting = false;
                                     kit::toastApiFailure(result.reply);
                                 });
}

int TopicDetailVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    // There is a single section, one row per comment.
    return int(m_commendList.size());
}

ui::TableViewCell *TopicDetailVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                        const ui::IndexPath &indexPath)
{
    auto *cell = kit::ReusableCell::of<TopicDetailCell>(tableView);
    // value() gives a default-constructed item for a row out of range.
    cell->setModel(m_commendList.value(indexPath.row()));
    return cell;
}

qreal TopicDetailVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    return TopicDetailCell::getCellHeight(m_commendList.value(indexPath.row()));
}

qreal TopicDetailVc::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    // In comment mode there is no "全部评论" heading (height 0 and no view). Otherwise there is a
    // 40-high white label.
    return m_isCommend ? 0 : 40;
}

QWidget *TopicDetailVc::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(section);
    if (m_isCommend)
        return nullptr;
    // A new label is built on each call.
    auto *label = new ui::Label(QRectF(0, 0, tableView->width(), 40));
    label->setObjectName(QStringLiteral("allCommentsHeader"));
    label->setText(QStringLiteral("  全部评论:"));
    label->setFont(ui::Font::boldSystemFont(17));
    label->setTextColor(kit::palette::textDark());
    label->setBackgroundColor(Qt::white);
    return label;
}

void TopicDetailVc::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    // A row tap makes that comment's _id the one answered and opens the keyboard. A later focus
    // loss or drag clears it.
    m_targetId = m_commendList.value(indexPath.row())._id;
    m_commendView->becomeFirstResponder();
}

void TopicDetailVc::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    Q_UNUSED(scrollView);
    // Dragging the list closes the keyboard and drops the comment being answered.
    if (m_commendView && m_commendView->isFirstResponder()) {
        m_commendView->resignFirstResponder();
        m_targetId.clear();
    }
}

} // namespace velunto::circles

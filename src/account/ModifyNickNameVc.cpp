/*
 * Lets the user edit a nickname in one text field and reports it on leaving. The field is filled
 * from name() when the view loads and takes the keyboard on the first appearance. pullToLastVc
 * passes the field's text to the delegate after the base close.
 */
#include "ModifyNickNameVc.h"

#include "kit/screens/KQScrollView.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"

namespace velunto::account {

ModifyNickNameVc::ModifyNickNameVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("修改昵称"));
    setIsSHowBack(true);
}

void ModifyNickNameVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    kit::KQScrollView *content = viewContent();
    const qreal width = content->width();
    auto *band = new ui::View;
    band->setObjectName(QStringLiteral("nickNameBand"));
    band->setBackgroundColor(Qt::white);
    band->setFrame(QRectF(0, 19, width, 49));
    content->addMySubView(band);
    // The field is a child of the band, placed 16 in from each side.
    m_bodyView = new ui::TextField(band);
    m_bodyView->setObjectName(QStringLiteral("bodyView"));
    m_bodyView->setFrame(QRectF(16, 0, width - 32, 49));
    m_bodyView->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
    m_bodyView->setText(m_name);
}

void ModifyNickNameVc::viewDidAppear(bool animated)
{
    // Read before the base call, so the first appearance is recognised.
    const bool first = isBaseVCFirstAppear();
    kit::KQBaseViewContrller::viewDidAppear(animated);
    // The field takes the keyboard as soon as the screen shows (a view not yet shown cannot take it).
    if (first && m_bodyView)
        m_bodyView->becomeFirstResponder();
}

void ModifyNickNameVc::pullToLastVc()
{
    // The text is read before the base close, and the self guard is checked after it, since that
    // call may destroy this screen. An empty text is not reported, so the old nickname stays.
    const QString text = m_bodyView ? m_bodyView->text() : QString();
    QPointer<ModifyNickNameVc> self(this);
    kit::KQBaseViewContrller::pullToLastVc();
    if (!self)
        return;
    if (ModifyNickNameVcDelegate *listener = delegate(); listener && !text.isEmpty())
        listener->endEditNickName(text);
}

} // namespace velunto::account

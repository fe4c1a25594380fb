/*
 * Declares the nickname-editing screen, its starting name and the weakly held delegate that hears
 * the result.
 */
#pragma once

#include "ModifyNickNameVcDelegate.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QPointer>
#include <QString>

namespace velunto::account {

// "修改昵称": one text field holding the nickname. Going back hands a non-empty text to the delegate.
class ModifyNickNameVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit ModifyNickNameVc(QObject *parent = nullptr);

    QString name() const { return m_name; }
    // Takes effect only when set before the view loads; later changes do not reach the field.
    void setName(const QString &name) { m_name = name; }
    ModifyNickNameVcDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ModifyNickNameVcDelegate *delegate) { m_delegate = delegate; }
    ui::TextField *bodyView() const { return m_bodyView; }

    void pullToLastVc() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QString m_name;
    // Not owned; read through delegate(), which may return null.
    ui::WeakDelegate<ModifyNickNameVcDelegate> m_delegate;
    QPointer<ui::TextField> m_bodyView;
};

} // namespace velunto::account

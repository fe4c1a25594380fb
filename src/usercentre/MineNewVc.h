#pragma once

#include "AmountLabel.h"
#include "BalanceOutdatedFlag.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>
#include <QStringList>

namespace velunto::usercentre {

// The Mine tab: who is logged in, the balance and coins (fetched on every appearance) and the entries to
// the wallet, the feedback form and the customer-service chat; the bar's button opens the settings.
class MineNewVc : public kit::KQBaseViewContrller,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate
{
    Q_OBJECT
public:
    explicit MineNewVc(QObject *parent = nullptr);

    ui::ImageView *iconImgView() const { return m_iconImgView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::TextField *telView() const { return m_telView; }
    AmountLabel *moneyLabel() const { return m_moneyLabel; }
    AmountLabel *jifenLabel() const { return m_jifenLabel; }
    ui::TableView *bodyView() const { return m_bodyView; }

    static QList<QStringList> getCellData();
    static QList<QStringList> getCellImageNames();

    // ui::TableViewDataSource
    int numberOfSections(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addNVRightBtn() override;

private:
    void addTopView();
    void addTableView();
    void getUserData();
    void setBtnClik();
    void topBtnClick();
    void pushScreen(kit::KQBaseViewContrller *screen);

    QPointer<ui::ImageView> m_iconImgView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::TextField> m_telView;
    QPointer<AmountLabel> m_moneyLabel;
    QPointer<AmountLabel> m_jifenLabel;
    QPointer<ui::TableView> m_bodyView;
    // Set by a withdrawal since the figures shown were asked for.
    BalanceOutdatedFlag m_balanceOutdated;
};

} // namespace velunto::usercentre

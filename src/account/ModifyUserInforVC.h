#pragma once

#include "ModifyNickNameVcDelegate.h"
#include "ModifyUserItemModel.h"
#include "SelectInforVCDelegate.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"
#include "platform/ui/views/ActionSheetDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace velunto::account {

// "完善信息": the user's profile in six rows (nickname, avatar, sex, age bracket, identity, area), each saved
// as soon as it changes. The nickname is edited on its own screen, the choices on pickers, and the avatar
// comes from the photo library, cut square and stored in the object store before it is saved.
class ModifyUserInforVC : public kit::KQBaseViewContrller,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::ActionSheetDelegate,
                          public SelectInforVCDelegate,
                          public ModifyNickNameVcDelegate
{
    Q_OBJECT
public:
    explicit ModifyUserInforVC(QObject *parent = nullptr);
    ~ModifyUserInforVC() override;

    // The rows, by section; made on first use.
    QList<QList<ModifyUserItemModel>> &modelArray();
    ui::TableView *bodyListView() const { return m_bodyListView; }

    QVariantList sexList();
    QVariantList birthList();
    QVariantList identifyList();
    QVariantList areaList();
    QVariantList showAreaList();

    // Turns a list whose items name themselves under the first of `titleKeys` they hold and keep their
    // children under the first of `bodyKeys` into a choice tree (`titlekey`, `bodyKey`); an empty child list
    // makes a leaf.
    static QVariantList loadShowList(const QVariantList &list, const QStringList &titleKeyArray,
                                     const QStringList &andBodKeyArray);

    void loadUserData();
    // Posts every pending row value with the token, then clears them.
    void postDataToNet();
    // Continues with a picture picked for the avatar.
    void didFinishPickingImage(const QImage &image);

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
    // ui::ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex) override;
    // SelectInforVCDelegate
    void selectInforVCHadSelectNums(const QList<int> &selectNums, SelectInforVC *bottomView) override;
    // ModifyNickNameVcDelegate
    void endEditNickName(const QString &nickName) override;

protected:
    void viewDidLoad() override;

private:
    static QVariantList readList(const QString &name);
    void fillRows(const QVariantMap &record);
    void openPicker(const QString &title, int tag, const QVariantList &dataSource, const QString &selectText);
    void reloadTable();
    // Puts the avatar row and the app's avatar back to what they were before a failed change.
    void revertAvatar(const QImage &previous);

    std::optional<QList<QList<ModifyUserItemModel>>> m_modelArray;
    std::optional<QVariantList> m_sexList;
    std::optional<QVariantList> m_birthList;
    std::optional<QVariantList> m_identifyList;
    std::optional<QVariantList> m_areaList;
    std::optional<QVariantList> m_showAreaList;
    QPointer<ui::TableView> m_bodyListView;
};

} // namespace velunto::account

#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/LoginVCDelegate.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace velunto::usercentre {

// The settings: password change, the picture cache's size and its clearing, the about page, and logout.
// The about record is fetched once as the screen is built.
class MRVSettingVC : public kit::KQBaseViewContrller,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public kit::LoginVCDelegate
{
    Q_OBJECT
public:
    explicit MRVSettingVC(QObject *parent = nullptr);

    ui::TableView *bodyTableView() const { return m_bodyTableView; }
    QVariantMap reggustDict() const { return m_reggustDict; }

    static QList<QStringList> tableDataArray();
    // The size text of the picture cache.
    static QString getFilesSize();
    void unLoginBtnClick();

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
    // kit::LoginVCDelegate
    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;

protected:
    void viewDidLoad() override;

private:
    void getNetData();
    void clearCache();

    QPointer<ui::TableView> m_bodyTableView;
    QVariantMap m_reggustDict;
};

} // namespace velunto::usercentre

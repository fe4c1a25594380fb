#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KeyboardObserver.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/SearchBar.h"

#include <QPointer>
#include <QStringList>

namespace velunto::circles {

// The search's entry: a search bar in the bar with the keyboard up, and below it the keywords the server
// suggests. A keyword, or a text submitted with Return, opens its results; the bar's cancel goes back.
class CircleSearchFirstVc : public kit::KQBaseViewContrller,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::SearchBarDelegate
{
    Q_OBJECT
public:
    explicit CircleSearchFirstVc(QObject *parent = nullptr);
    ~CircleSearchFirstVc() override;

    const QStringList &hotKeyList() const { return m_hotKeyList; }
    ui::TableView *bodyListView() const { return m_bodyListView; }
    ui::SearchBar *searchBar() const { return m_searchBar; }

    void keyBoardShowNotify(qreal keyboardHeight);
    void keyBoardHideNotify();
    // Opens the results of `key`.
    void openResults(const QString &key);

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    // ui::SearchBarDelegate
    void searchBarSearchButtonClicked(ui::SearchBar *searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar *searchBar) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void beginDealloc() override;

private:
    void getHotKey();

    QStringList m_hotKeyList;
    QPointer<ui::TableView> m_bodyListView;
    QPointer<ui::SearchBar> m_searchBar;
    bool m_appeared = false;
    kit::KeyboardObserver m_keyboardObserver;
};

} // namespace velunto::circles

#pragma once

#include "BottomSelectViewDelegate.h"
#include "BottomSheet.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <optional>

namespace velunto::ui {
class Label;
class View;
} // namespace velunto::ui

namespace velunto::account {

// A choice tree walked on a sheet at the bottom of the window, one level at a time: every item is a map
// with its text under `titlekey` and, unless it is a leaf, its next level under `bodyKey`. A deeper level
// slides in from the right; a leaf reports the chosen row of every level and closes the sheet. The back
// button goes up a level, or on the first level closes without a choice; a tap on the dimmed window
// around the sheet closes it without a word.
class BottomSelectView : public ui::Button, public ui::TableViewDataSource, public ui::TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kBarHeight = 40;
    static constexpr qreal kRowHeight = 40;
    static constexpr int kSlideMs = BottomSheet::kSlideMs;

    // A sheet whose white panel is `height` points high.
    explicit BottomSelectView(qreal height, QWidget *parent = nullptr);
    ~BottomSelectView() override;

    QVariantList dataSource() const { return m_dataSource; }
    void setDataSource(const QVariantList &dataSource) { m_dataSource = dataSource; }
    BottomSelectViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BottomSelectViewDelegate *delegate) { m_delegate = delegate; }

    ui::View *bodyView() const { return m_bodyView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Button *backBtn() const { return m_backBtn; }
    ui::Button *sureBtn() const { return m_sureBtn; }
    QList<ui::TableView *> tableViewArray() const;
    QList<int> selectNumArray() const { return m_selectNumArray; }
    // Whether the panel is sliding (taps on rows wait for it).
    bool isSliding() const;

    // Adds the sheet to the key window and slides the panel up.
    void show();
    // Slides the panel down and takes the sheet away.
    void disMiss();
    // The back button: up one level, or away from the first one with the cancel report.
    void backBtnClick();

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    std::optional<QVariantList> getCurrentData() const;
    void addNextTableView();
    void removeLastTableView();
    void slide(QWidget *view, const QRectF &from, const QRectF &to, std::function<void()> completion = {});
    QRectF levelFrame() const;

    qreal m_height;
    ui::View *m_bodyView;
    ui::View *m_levelsView;
    ui::Label *m_titleLabel;
    ui::Button *m_backBtn;
    ui::Button *m_sureBtn;
    QVariantList m_dataSource;
    ui::WeakDelegate<BottomSelectViewDelegate> m_delegate;
    QList<QPointer<ui::TableView>> m_tableViewArray;
    QList<int> m_selectNumArray;
    QList<QPointer<ui::ViewControllerTransition>> m_slides;
    bool m_shown = false;
};

} // namespace velunto::account

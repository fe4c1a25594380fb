#pragma once

#include "ShowBigViewModel.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/scrolling/ScrollViewDelegate.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

#include <QList>
#include <QPointF>
#include <QPointer>

namespace velunto::kit {

class OneImageScrollView;

// The full-screen picture browser: a black view laid over the current screen that pages horizontally
// through its pictures, shows "number / count" near the bottom and closes on a single tap anywhere.
//
// To open it: make it with the main screen's bounds, set the page to show first (currentNum), set the
// models and add it to the current screen's view. Pages are built at the first layout, one per model;
// pictures go into the page shown and its two neighbours only.
class ShowBigView : public ui::View, public ui::ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kCounterBottomOffset = 40;
    static constexpr qreal kCounterHeight = 30;
    static constexpr qreal kCounterFontSize = 14;

    explicit ShowBigView(const QRectF &frame, QWidget *parent = nullptr);
    ~ShowBigView() override;

    // The index of the page shown (0-based). Before the first layout it only names the page to show first;
    // afterwards the pager moves to that page at once (numbers that name no page are only recorded).
    int currentNum() const { return m_currentNum; }
    void setCurrentNum(int currentNum);

    QList<ShowBigViewModel> models() const { return m_models; }
    // Replaces the pictures; the pages built for earlier pictures go and new ones are built at the next
    // layout.
    void setModels(const QList<ShowBigViewModel> &models);

    // The horizontal pager, made on first use.
    ui::ScrollView *bodyScrollView();
    // The pages, one per model, in model order (empty until the first layout).
    QList<OneImageScrollView *> bodyViews() const { return m_bodyViews; }
    // The counter, made on first use.
    ui::Label *btmLabel();

    // Updates the counter and puts pictures into page `num` and its neighbours; a number that names no
    // page is ignored.
    void loadBodyDataWithNum(int num);

    // ui::ScrollViewDelegate
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView) override;

protected:
    void layoutSubviews() override;
    // The tap that closes the browser: a press and release inside it with no drag in between.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isPageNumber(int num) const;
    void fillPage(int num);
    void pagerDidStop(ui::ScrollView *scrollView);

    int m_currentNum = 0;
    QList<ShowBigViewModel> m_models;
    QPointer<ui::ScrollView> m_bodyScrollView;
    QList<OneImageScrollView *> m_bodyViews;
    QPointer<ui::Label> m_btmLabel;
    bool m_tapTracking = false;
    bool m_tapMoved = false;
    QPointF m_tapStart;
};

} // namespace velunto::kit

#pragma once

#include "kit/screens/KQScrollView.h"
#include "platform/ui/scrolling/ScrollViewDelegate.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace velunto::ui {
class Button;
class TableView;
class View;
} // namespace velunto::ui

namespace velunto::kit {

class EasedAnimation;

// A row of page titles over a horizontally paged body, as the tab roots with categories show them: a
// 44-point white bar of title buttons (the shown page's title in red, underlined by a 4-point line) with a
// hairline under it, and under the bar the body, one page per title, each as wide as the screen. A tap on a
// title scrolls the body to its page; once the body rests on a page, the bar selects its title, the line
// glides under it and the bar scrolls it into sight, then `pageShown` runs.
class PagingTitleBar : public QObject, public ui::ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;
    static constexpr int kTitleButtonTag = 2523;
    static constexpr int kLineMoveMs = 300;

    struct Look
    {
        QStringList titles;
        qreal buttonWidth = 0;
        qreal fontSize = 17;
        // The object name of the line under the shown title.
        QString lineName = QStringLiteral("bottomLine");
    };

    // Builds the bar and the body into `content`.
    PagingTitleBar(ui::View *content, const Look &look, QObject *parent);

    KQScrollView *titleScrollView() const { return m_titleScrollView; }
    ui::View *bottomLine() const { return m_bottomLine; }
    KQScrollView *bodyScrollView() const { return m_bodyScrollView; }
    ui::Button *titleButton(int index) const;
    // The page the body shows.
    int currentPage() const;

    // A table filling page `index` of the body, with the tag `tag`.
    ui::TableView *addPageTable(int index, const QColor &background, int tag);
    void setPageShown(std::function<void(int page)> pageShown) { m_pageShown = std::move(pageShown); }

    void titleBtnClick(int tag);
    // Takes the bar and the body out of the screen.
    void tearDown();

    // ui::ScrollViewDelegate (the body's)
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView) override;

private:
    void bodyDidStop();
    void moveBottomLine(const QRectF &target);

    int m_count = 0;
    QPointer<KQScrollView> m_titleScrollView;
    QPointer<ui::View> m_bottomLine;
    QPointer<KQScrollView> m_bodyScrollView;
    EasedAnimation *m_lineAnimation;
    std::function<void(int page)> m_pageShown;
};

} // namespace velunto::kit

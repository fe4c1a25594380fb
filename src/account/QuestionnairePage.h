#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velunto::kit {
class KQBaseViewContrller;
}

namespace velunto::ui {
class Button;
}

namespace velunto::account {

// What the three pages of the new-user questionnaire share: no bar, the blue page, the label "请选择... ..."
// and the answers as bordered buttons in two columns (tag = the answer's index). A page makes itself the
// only screen of its stack once it has appeared, so there is no way back.
class QuestionnairePage
{
public:
    struct Grid
    {
        qreal labelY;
        qreal buttonWidth;
        qreal leftOffset;  // left column at W/2 - leftOffset
        qreal firstRowGap; // first row this far below the label
        qreal rowPitch;
    };
    static const Grid kSexGrid;
    static const Grid kListGrid;

    // Hides the bar, colours the page and adds the label and one button per title; `tapped` gets the
    // button, whose tag is its index.
    static QList<ui::Button *> build(kit::KQBaseViewContrller *page, const Grid &grid,
                                     const QStringList &titles,
                                     const std::function<void(ui::Button *)> &tapped);
    // Drops every screen below `page` from its navigation stack.
    static void becomeOnlyScreen(kit::KQBaseViewContrller *page);
};

} // namespace velunto::account

/*
 * Lays out the questionnaire pages and takes the screens below them off the stack. build puts the
 * centred question label at grid.labelY and then places the answer buttons two per row, even
 * indexes in the left column and odd ones in the right. Each button keeps its index as its tag and
 * passes itself to `tapped`. becomeOnlyScreen waits until the current event has finished before it
 * replaces the stack.
 */
#include "QuestionnairePage.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

namespace velunto::account {

namespace {
// The question label's height, which also sets where the first row starts: it begins
// grid.firstRowGap below the label's bottom edge.
constexpr qreal kLabelHeight = 40;
constexpr qreal kButtonHeight = 40;
// The right column starts this far right of the centre. A grid whose leftOffset equals buttonWidth
// + 10 therefore leaves the same 10 on the left side of the centre.
constexpr qreal kColumnGap = 10;
} // namespace

// The left column starts at W/2 - 90, and its 80-wide buttons end at W/2 - 10. This mirrors the
// right column, which starts at W/2 + 10, so the gap of 20 is centred. Rows are 60 apart.
const QuestionnairePage::Grid QuestionnairePage::kSexGrid{150, 80, 90, 40, 60};
// The 100-wide buttons start at W/2 - 110 and end at W/2 - 10. That gives the same centred gap of
// 20 as kSexGrid, with rows 20 below the label and 60 apart.
const QuestionnairePage::Grid QuestionnairePage::kListGrid{50, 100, 110, 20, 60};

QList<ui::Button *> QuestionnairePage::build(kit::KQBaseViewContrller *page, const Grid &grid,
                                             const QStringList &titles,
                                             const std::function<void(ui::Button *)> &tapped)
{
    page->hiddenNavi();
    kit::KQScrollView *content = page->viewContent();
    content->setBackgroundColor(kit::palette::brand());

    const qreal width = kit::screenWidth();
    ui::Label *label =
        kit::KQLabel::labelFrame(QRectF(0, grid.labelY, width, kLabelHeight), ui::Font::systemFont(15),
                                 Qt::white, QColor(), Qt::AlignCenter, QStringLiteral("请选择... ..."));
    label->setObjectName(QStringLiteral("questionLabel"));
    content->addMySubView(label);

    QList<ui::Button *> buttons;
    const qreal top = label->frame().bottom() + grid.firstRowGap;
    for (int index = 0; index < titles.size(); ++index) {
        // Even indexes go in the left column and odd ones in the right. For example, index 3 with
        // kSexGrid has x = W/2 + 10 and y = top + 1 * 60.
        const qreal x = index % 2 == 0 ? width / 2 - grid.leftOffset : width / 2 + kColumnGap;
        const qreal y = top + (index / 2) * grid.rowPitch;
        ui::Button *button =
            kit::KQButton::buttonFrame(QRectF(x, y, grid.buttonWidth, kButtonHeight), titles[index],
                                       Qt::white, ui::Font::systemFont(14), 5, Qt::white, QColor());
        button->setTag(index);
        button->setObjectName(QStringLiteral("answerBtn%1").arg(index));
        // The callback receives the tapped button, and its tag gives the answer's index.
        button->addTarget(page, tapped);
        content->addMySubView(button);
        buttons.append(button);
    }
    return buttons;
}

void QuestionnairePage::becomeOnlyScreen(kit::KQBaseViewContrller *page)
{
    // After the push that showed the page has ended.
    foundation::Timer::singleShot(0, page, [page] {
        ui::NavigationController *navigation = page->navigationController();
        // Nothing happens if the page has left its stack, is already alone in it, or another
        // screen has been pushed on top of it in the meantime.
        if (navigation && navigation->viewControllers().size() > 1 && navigation->topViewController() == page)
            navigation->setViewControllers({page}, false);
    });
}

} // namespace velunto::account

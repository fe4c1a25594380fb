/*
 * Holds the pieces the bottom sheets share. dress styles the dim sheet and the panel and builds
 * the grey bar. slide runs one animated move. below and removal give the frame and the completion
 * for closing.
 */
#include "BottomSheet.h"

#include "kit/widgets/Palette.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/views/View.h"

#include <QPointer>

namespace velunto::account {

ui::View *BottomSheet::dress(ui::View *sheet, ui::View *body)
{
    // The sheet itself is the dimmed area around the panel.
    sheet->setBackgroundColor(kit::palette::sheetDim());
    body->setObjectName(QStringLiteral("bodyView"));
    body->setBackgroundColor(Qt::white);
    // Taps on the panel stay on it: only the dimmed window around it closes the sheet.
    body->setAttribute(Qt::WA_NoMousePropagation);
    auto *bar = new ui::View;
    bar->setObjectName(QStringLiteral("barView"));
    bar->setBackgroundColor(kit::palette::sheetBar());
    body->addSubview(bar);
    return bar;
}

ui::ViewControllerTransition *BottomSheet::slide(QObject *owner, QWidget *view, const QRectF &from,
                                                 const QRectF &to, std::function<void()> completion)
{
    // The transition is parented to owner, so it is destroyed with owner if owner goes first.
    auto *transition = new ui::ViewControllerTransition(owner);
    transition->setDurationMs(kSlideMs);
    transition->addMove(view, from, to);
    // Deleted with deleteLater rather than directly, so the transition is not destroyed inside its
    // own callback. The caller's completion runs afterwards.
    transition->setCompletion([transition, completion = std::move(completion)] {
        transition->deleteLater();
        if (completion)
            completion();
    });
    transition->start(true);
    return transition;
}

QRectF BottomSheet::below(const QWidget *sheet, const QRectF &panel)
{
    // The y value is the sheet's height, which puts the panel just past the bottom edge.
    return QRectF(panel.x(), sheet->height(), panel.width(), panel.height());
}

std::function<void()> BottomSheet::removal(ui::View *sheet)
{
    // The QPointer lets the removal run harmlessly if the sheet was deleted during the slide.
    return [sheet = QPointer<ui::View>(sheet)] {
        if (sheet)
            sheet->removeFromSuperview();
    };
}

} // namespace velunto::account

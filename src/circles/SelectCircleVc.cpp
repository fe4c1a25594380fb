/*
 * Shows the circle choices passed in through setBodyDatas as a plain table, and ticks the row
 * whose post key matches the current model. A cell gets its tick view, tagged 1, only when it is
 * first made; every cellForRowAtIndexPath call refreshes the texts and the tick. A tap stores the
 * choice, redraws, tells the delegate and returns to the previous screen.
 */
#include "SelectCircleVc.h"

#include "SelectCircleVcDelegate.h"

#include "kit/browsing/PlainTableView.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::circles {

SelectCircleVc::SelectCircleVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

void SelectCircleVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("选择圈子"));
    m_bodyListView =
        kit::PlainTableView::make(viewContent()->bounds(), viewContent(), QStringLiteral("circleChoices"),
                                  this, this, kit::palette::background());
    // setBodyDatas does not reload, so data set after this point shows only on a later reload.
    m_bodyListView->reloadData();
}

int SelectCircleVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(m_bodyDatas.size());
}

ui::TableViewCell *SelectCircleVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                         const ui::IndexPath &indexPath)
{
    static const QString identifier = QStringLiteral("adfa");
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, identifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        // The red tick marks the chosen circle (at the right edge).
        auto *tick = new ui::ImageView(cell->contentView());
        tick->setObjectName(QStringLiteral("chosenTick"));
        tick->setImage(ui::Image::named(QStringLiteral("red_duigou")));
        tick->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
        tick->setTag(1);
    }
    // value() gives a default model for a row outside the list, which leaves the texts empty and,
    // with its empty key, the tick hidden.
    const CircleSelectModel model = m_bodyDatas.value(indexPath.row());
    cell->textLabel()->setText(model.title);
    cell->detailTextLabel()->setText(model.desc);
    // The tick is looked up by tag because only a new cell creates it. Its frame follows the
    // table's width on each use, 36 points in from the right: with a width of 375 it spans x 339
    // to 359.
    if (ui::View *tick = cell->contentView()->viewWithTag(1)) {
        tick->setFrame(QRectF(tableView->width() - 36, 20, 20, 20));
        // A row is ticked only when its post key equals the current one, and an empty key never
        // counts, so a current model without a key ticks nothing.
        tick->setViewHidden(model.postKey != m_currentModel.postKey || model.postKey.isEmpty());
    }
    return cell;
}

qreal SelectCircleVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return 60;
}

void SelectCircleVc::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= m_bodyDatas.size())
        return;
    m_currentModel = m_bodyDatas.at(indexPath.row());
    // The reload moves the tick to the new choice before the delegate hears of it and the screen
    // closes.
    tableView->reloadData();
    if (auto *delegate = m_delegate.get())
        delegate->selectCircleVc(this, m_currentModel);
    pullToLastVc();
}

} // namespace velunto::circles

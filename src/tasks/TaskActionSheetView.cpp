/*
 * The sheet is its own table's data source and delegate. setModels stores the steps and reloads
 * the table. show lays the full-screen view over the window and slides the table up from below the
 * bottom edge; disMiss slides it back down and removes the view. m_armed and m_closing gate the
 * dim-area tap and repeated dismissals, and slide keeps at most one transition running. Subviews
 * are made on first access.
 */
#include "TaskActionSheetView.h"

#include "TaskActionSheetCell.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/HVTools.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

namespace velunto::tasks {

namespace {
constexpr qreal kTitleFontSize = 18;
} // namespace

TaskActionSheetView *TaskActionSheetView::taksView()
{
    auto *sheet = new TaskActionSheetView;
    sheet->setFrame(ui::Application::screenBounds());
    return sheet;
}

TaskActionSheetView::TaskActionSheetView()
{
    setObjectName(QStringLiteral("TaskActionSheetView"));
}

void TaskActionSheetView::setTopTitle(const QString &topTitle)
{
    m_topTitle = topTitle;
    // The label exists only after the table has built its header. A title set earlier is shown
    // when viewForHeaderInSection reads m_topTitle.
    if (m_topTitleLabel)
        m_topTitleLabel->setText(topTitle);
}

void TaskActionSheetView::setModels(const QList<TaskActionSHeetModel> &models)
{
    m_models = models;
    btmBgView()->reloadData();
}

ui::Button *TaskActionSheetView::bgBtn()
{
    if (!m_bgBtn) {
        m_bgBtn = new ui::Button;
        m_bgBtn->setObjectName(QStringLiteral("bgBtn"));
        m_bgBtn->addTarget(this, [this](ui::Button *) {
            // A tap on the dimmed area before the panel has arrived does nothing.
            if (m_armed)
                disMiss();
        });
        addSubview(m_bgBtn);
    }
    return m_bgBtn;
}

ui::TableView *TaskActionSheetView::btmBgView()
{
    if (!m_btmBgView) {
        m_btmBgView = new ui::TableView(ui::TableView::Style::Plain);
        m_btmBgView->setObjectName(QStringLiteral("btmBgView"));
        m_btmBgView->setBackgroundColor(Qt::white);
        m_btmBgView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        m_btmBgView->setBounces(false);
        m_btmBgView->setDelegate(this);
        m_btmBgView->setDataSource(this);
        addSubview(m_btmBgView);
    }
    return m_btmBgView;
}

void TaskActionSheetView::show()
{
    setBackgroundColor(kit::palette::stepSheetDim());
    // Both flags are reset, so a sheet shown again after closing behaves like a new one.
    m_armed = false;
    m_closing = false;
    ui::Window *window = ui::Application::shared().window();
    if (!window)
        return;
    // Detached from any earlier parent before the window takes it as an overlay.
    setParent(nullptr);
    window->presentOverlay(this);
    setFrame(ui::Application::screenBounds());
    QWidget::show();

    bgBtn()->setFrame(bounds());
    sendSubviewToBack(bgBtn());
    // The panel starts at y = height(), just off the bottom edge. On a 667-high screen with
    // bodyHeight 300, it slides from 667 to 367.
    btmBgView()->setFrame(QRectF(0, height(), width(), m_bodyHeight));
    bringSubviewToFront(btmBgView());
    btmBgView()->reloadData();
    slide(height() - m_bodyHeight, [this] { m_armed = true; });
}

void TaskActionSheetView::disMiss()
{
    // A second call while closing does nothing, so the delegate hears of the dismissal once.
    if (m_closing)
        return;
    m_closing = true;
    if (TaskActionSheetViewDelegate *listener = delegate())
        listener->taskActionSheetViewDismiss(this);
    m_armed = false;
    // The view removes itself only after the panel has left the screen.
    slide(height(), [this] { removeFromSuperview(); });
}

void TaskActionSheetView::slide(qreal toY, std::function<void()> completion)
{
    // Clearing the completion stops the interrupted slide's arming or removal from running. The
    // new slide starts from the panel's current frame.
    if (m_slide) {
        // A slide in progress gives way: it is dropped where it stands.
        m_slide->setCompletion({});
        m_slide->deleteLater();
    }
    auto *transition = new ui::ViewControllerTransition(this);
    transition->setDurationMs(kSlideMs);
    const QRectF from = btmBgView()->frame();
    transition->addMove(btmBgView(), from, QRectF(from.x(), toY, from.width(), from.height()));
    transition->setCompletion(std::move(completion));
    m_slide = transition;
    transition->start(true);
}

bool TaskActionSheetView::canChoose(const QList<TaskActionSHeetModel> &models, int row)
{
    if (row < 0 || row >= models.size())
        return false;
    // With statuses [Passed, Waiting, Rejected, NotDone], rows 0, 1 and 2 can be chosen. Row 3
    // cannot, because row 2 is Rejected.
    if (row == 0)
        return true;
    const qint32 before = models.at(row - 1).status();
    return before != TaskActionSHeetModel::NotDone && before != TaskActionSHeetModel::Rejected;
}

int TaskActionSheetView::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(m_models.size());
}

ui::TableViewCell *TaskActionSheetView::cellForRowAtIndexPath(ui::TableView *tableView,
                                                              const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<TaskActionSheetCell *>(
        tableView->dequeueReusableCellWithIdentifier(TaskActionSheetCell::kReuseIdentifier));
    if (!cell)
        cell = new TaskActionSheetCell;
    // value() gives a default model for an out-of-range row.
    cell->setModel(m_models.value(indexPath.row()));
    return cell;
}

qreal TaskActionSheetView::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    // Row height scales with screen width: 62 on a 375-wide screen, 124 on a 750-wide one.
    return kit::screenWidth() * 62 / 375;
}

qreal TaskActionSheetView::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    // The header is the title's wrapped height at the sheet's width plus 40. The label takes all
    // but the bottom 10, where the rule sits.
    return kit::HVTools::getLabelWidthWithText(m_topTitle, ui::Font::systemFont(kTitleFontSize),
                                               QSizeF(width(), 100))
               .height() +
           40;
}

QWidget *TaskActionSheetView::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    const qreal headerHeight = heightForHeaderInSection(tableView, section);
    const qreal tableWidth = tableView->width();
    auto *header = new ui::View(QRectF(0, 0, tableWidth, headerHeight));
    header->setBackgroundColor(Qt::white);
    ui::Label *label = kit::KQLabel::labelFrame(
        QRectF(0, 0, tableWidth, headerHeight - 10), ui::Font::systemFont(kTitleFontSize),
        kit::palette::textDark(), QColor(), Qt::AlignHCenter, 0, m_topTitle);
    label->setObjectName(QStringLiteral("TopTitleLabel"));
    header->addSubview(label);
    auto *rule = new ui::View(QRectF(10, headerHeight - 10, tableWidth - 20, 0.5));
    rule->setBackgroundColor(kit::palette::line());
    header->addSubview(rule);
    // A new header is built each time the table asks for one; the newest label is kept so
    // setTopTitle can update it.
    m_topTitleLabel = label;
    return header;
}

void TaskActionSheetView::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    // A refused row is ignored without notice. For an allowed row, only the delegate is told; the
    // sheet itself stays open.
    if (!canChoose(m_models, indexPath.row()))
        return;
    if (TaskActionSheetViewDelegate *listener = delegate())
        listener->taskActionSheetView(this, indexPath.row());
}

} // namespace velunto::tasks

#pragma once

#include "CIrcleSearchResultTopItemModel.h"
#include "CircleSearchResultTopCellDelegate.h"

#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QList>

namespace velunto::kit {
class TopBtmBtn;
}

namespace velunto::circles {

// The row of found circles: up to four round logos with their titles; the fourth, dimmed with an arrow
// and "更多", stands for all of them.
class CircleSearchResultTopCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("circleCell");
    static constexpr int kButtonCount = 4;

    CircleSearchResultTopCell();

    CircleSearchResultTopCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(CircleSearchResultTopCellDelegate *delegate) { m_delegate = delegate; }

    const QList<CIrcleSearchResultTopItemModel> &models() const { return m_models; }
    void setModels(const QList<CIrcleSearchResultTopItemModel> &models);

    // The four buttons, made on first use.
    const QList<kit::TopBtmBtn *> &bodyBtns();
    void btnClick(int index);

    // The row's height: one button's.
    static qreal getCellHeight();

private:
    ui::WeakDelegate<CircleSearchResultTopCellDelegate> m_delegate;
    QList<CIrcleSearchResultTopItemModel> m_models;
    QList<kit::TopBtmBtn *> m_bodyBtns;
};

} // namespace velunto::circles

#pragma once

#include "platform/ui/views/View.h"

namespace velunto::tasks {

// What a list of the user's own things shows while it is empty: on pale grey, the "task_tips" picture (half
// the screen wide, its bottom at the middle of a content area `contentHeight` high), "空空如也" under it and
// `hint` under that.
class EmptyTipsView : public ui::View
{
    Q_OBJECT
public:
    EmptyTipsView(const QRectF &frame, qreal contentHeight, const QString &hint);
};

} // namespace velunto::tasks

#pragma once

#include <QPointF>
#include <optional>

class QWidget;

namespace velunto::testing {

// Turns a mouse wheel by `notches` (down positive) over `start` in `view`'s coordinates (its centre when
// not given), delivered as the system delivers it: to the view on top there, passed outwards until a view
// takes it. Answers whether one did; events posted meanwhile are handled.
bool turnWheel(QWidget *view, qreal notches, std::optional<QPointF> start = {});

} // namespace velunto::testing

#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace velunto::testing {

// How a simulated finger leaves the screen: resting first (no fling, the content stops where it is unless
// it lies beyond an edge) or straight out of the movement (a fling at the drag's speed).
enum class Release { Hold, Fling };

// A finger on a view, simulated with mouse events sent to the deepest child under it, as a window would
// send them. Each move step is 16 ms apart on the clock: with a VirtualClock installed the kit advances
// it, which also runs whatever the clock drives (a scroll view's motion).
class Drag
{
public:
    static constexpr int kStepMs = 16;
    // How long the finger rests before a Release::Hold.
    static constexpr int kHoldMs = 150;

    // Presses at `start` in `view`'s coordinates (its centre when not given).
    explicit Drag(QWidget *view, std::optional<QPointF> start = {});
    // Moves by `delta` in `steps` equal moves.
    void moveBy(const QPointF &delta, int steps = 10);
    void release(Release how = Release::Hold);

    QPointF position() const { return m_position; }

private:
    void send(int type, Qt::MouseButton button, Qt::MouseButtons buttons);
    static void advanceClock(int ms);

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_target;
    QPointF m_position;
    bool m_released = false;
};

// Presses on `view`, moves by `delta` in `steps` moves and releases.
void drag(QWidget *view, const QPointF &delta, int steps = 10, Release release = Release::Hold,
          std::optional<QPointF> start = {});

} // namespace velunto::testing

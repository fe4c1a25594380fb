#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

namespace velunto::ui {
class View;
}
namespace velunto::foundation {
class Timer;
}
namespace velunto::kit {
class EasedAnimation;
}

namespace velunto::tasks {

// The pulse of a guide's marker: while running, every 0.8 s the marker shrinks to half its size or grows
// back to its full size over 0.7 s, about its centre. Which of the two comes next is a toggle the caller
// keeps (one per screen class, for the whole process), so a later guide goes on where the last stopped.
class GuidePulse : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 800;
    static constexpr int kAnimationMs = 700;

    // `marker` at its full size; `toggle` outlives the pulse.
    GuidePulse(ui::View *marker, bool *toggle, QObject *parent);

    void start();
    void stop();
    bool isRunning() const;
    // The marker's present scale: 1 at full size.
    qreal scale() const { return m_scale; }

private:
    void pulse();
    void setScale(qreal scale);

    QPointer<ui::View> m_marker;
    QRectF m_fullFrame;
    qreal m_fullRadius = 0;
    bool *m_toggle;
    qreal m_scale = 1;
    foundation::Timer *m_timer;
    kit::EasedAnimation *m_animation;
};

} // namespace velunto::tasks

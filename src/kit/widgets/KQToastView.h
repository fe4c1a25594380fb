#pragma once

#include "platform/ui/views/Label.h"

namespace velunto::foundation {
class Timer;
}

namespace velunto::kit {

// A short message in a dark rounded box at the centre of the screen: shown at full opacity for
// `visibleTime` seconds, then faded out over half a second and removed. Toasts do not queue; each one
// lies above those shown before it, and under any alert or sheet.
class KQToastView : public ui::Label
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 500;

    // Shows a new toast with `text` on the key window; the toast, or nullptr when there is no key window.
    static KQToastView *showText(const QString &text);

    KQToastView();

    // Sets the text and sizes the toast to it, keeping its origin.
    void setText(const QString &text);
    // Puts the toast above everything on the key window, centred on the screen, and starts its life.
    void show();

    qreal textWidth() const { return m_textWidth; }
    float visibleTime() const { return m_visibleTime; }
    void setVisibleTime(float seconds) { m_visibleTime = seconds; }

private:
    void startFade();
    void fadeStep();

    qreal m_textWidth = 0;
    float m_visibleTime = 1.5f;
    foundation::Timer *m_fadeTimer = nullptr;
    qint64 m_fadeStartMs = 0;
};

} // namespace velunto::kit

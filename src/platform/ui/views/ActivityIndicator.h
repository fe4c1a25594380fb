#pragma once

#include "View.h"

namespace velunto::foundation {
class Timer;
}

namespace velunto::ui {

// A spinning wheel of twelve spokes. It turns on the app's clock (a virtual clock in tests) and, by
// default, hides while stopped.
class ActivityIndicator : public View
{
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };
    static constexpr int kSpokes = 12;
    static constexpr int kStepMs = 1000 / kSpokes;

    // An indicator of the style's size (37 points for the large one, else 20) at the origin.
    explicit ActivityIndicator(Style style = Style::White, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    // The spoke drawn brightest; moves one spoke per step while animating.
    int animationStep() const { return m_step; }

protected:
    void drawContent(QPainter &painter) override;

private:
    Style m_style;
    QColor m_color;
    foundation::Timer *m_timer;
    int m_step = 0;
    bool m_hidesWhenStopped = true;
};

} // namespace velunto::ui

#pragma once

#include <QRectF>
#include <functional>

class QObject;
class QWidget;

namespace velunto::ui {
class View;
class ViewControllerTransition;
} // namespace velunto::ui

namespace velunto::account {

// What the bottom sheets share: the dimmed window around the panel, the white panel that keeps its taps to
// itself, the grey bar on top of it, and the slides of the panel (and of what moves inside it).
class BottomSheet
{
public:
    static constexpr int kSlideMs = 300;

    // Dims `sheet`, makes `body` the white panel ("bodyView") whose taps stay on it, and returns the
    // panel's grey bar ("barView"), added to it.
    static ui::View *dress(ui::View *sheet, ui::View *body);
    // Moves `view` from `from` to `to` in kSlideMs, animated; `completion` runs at the end. The slide
    // belongs to `owner` and deletes itself once done.
    static ui::ViewControllerTransition *slide(QObject *owner, QWidget *view, const QRectF &from,
                                               const QRectF &to, std::function<void()> completion = {});
    // `panel` moved just below the bottom edge of `sheet`.
    static QRectF below(const QWidget *sheet, const QRectF &panel);
    // Takes `sheet` away, if it still exists.
    static std::function<void()> removal(ui::View *sheet);
};

} // namespace velunto::account

/*
 * A pressable view that stores its title, title colour, image and background image in per-state
 * maps keyed by state bit masks. Lookups fall back from the exact state to the Selected bit alone
 * and then to Normal. applyState pushes the current state's values into the child label and image
 * view, relayouts and repaints. Press, move and release events track highlighting and emit
 * touchDown and clicked, and addTarget and addAction attach callbacks to clicked. layoutSubviews
 * places image then title as one group inside the content insets, aligned on each axis, then
 * shifts each part by its own insets.
 */
#include "Button.h"

#include "Font.h"
#include "ImageView.h"
#include "Label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace velunto::ui {

namespace {
constexpr qreal kTitleFontSize = 15;

// Alignment along one axis.
enum class Placement { Center, Leading, Trailing, Fill };

Placement placement(Button::HorizontalAlignment alignment)
{
    // Maps both axis enums onto one axis-neutral Placement, so place and shift serve both axes.
    switch (alignment) {
    case Button::HorizontalAlignment::Left:
        return Placement::Leading;
    case Button::HorizontalAlignment::Right:
        return Placement::Trailing;
    case Button::HorizontalAlignment::Fill:
        return Placement::Fill;
    case Button::HorizontalAlignment::Center:
        break;
    }
    return Placement::Center;
}

Placement placement(Button::VerticalAlignment alignment)
{
    switch (alignment) {
    case Button::VerticalAlignment::Top:
        return Placement::Leading;
    case Button::VerticalAlignment::Bottom:
        return Placement::Trailing;
    case Button::VerticalAlignment::Fill:
        return Placement::Fill;
    case Button::VerticalAlignment::Center:
        break;
    }
    return Placement::Center;
}

// One axis of a rectangle: where it starts and how long it is.
struct Span
{
    qreal start;
    qreal length;
};

// Where a length lands in `room` points from `start`.
Span place(qreal start, qreal room, qreal length, Placement alignment)
{
    // Example: start 0, room 100, length 40 gives Leading 0, Trailing 60, Center 30, and Fill
    // gives a length of 100.
    switch (alignment) {
    case Placement::Leading:
        return {start, length};
    case Placement::Trailing:
        return {start + room - length, length};
    case Placement::Fill:
        return {start, room};
    case Placement::Center:
        break;
    }
    return {start + (room - length) / 2, length};
}

// How far an edge inset pair moves an element.
qreal shift(qreal leading, qreal trailing, Placement alignment)
{
    // Centred or filled content moves by half the difference; left 10 and right 4 shift it by 3.
    switch (alignment) {
    case Placement::Leading:
        return leading;
    case Placement::Trailing:
        return -trailing;
    case Placement::Center:
    case Placement::Fill:
        break;
    }
    return (leading - trailing) / 2;
}
} // namespace

Button::Button(QWidget *parent)
    : View(parent), m_titleLabel(new Label(this)), m_imageView(new ImageView(this))
{
    m_titleLabel->setFont(Font::systemFont(kTitleFontSize));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    // The title's size decides where it sits: a new text or font, set here or straight on the label,
    // places it again.
    connect(m_titleLabel, &Label::textLayoutChanged, this, &View::setNeedsLayout);
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // Only Normal gets a colour, so every other state falls back to white.
    m_titleColors[Normal] = Qt::white;
    // Fills the label and image view for the initial state.
    applyState();
}

Button::Button(const QRectF &frame, QWidget *parent) : Button(parent)
{
    setFrame(frame);
}

Button::~Button() = default;

template <typename T> T Button::valueFor(const std::map<unsigned, T> &values, unsigned state)
{
    // The exact combined state is tried first, then only its Selected bit, then Normal. Example:
    // Selected|Highlighted with titles only for Selected and Normal gives the Selected title. When
    // nothing matches, a default-constructed value is returned.
    for (unsigned candidate : {state, state & Selected, unsigned(Normal)}) {
        const auto found = values.find(candidate);
        if (found != values.end())
            return found->second;
    }
    return T();
}

void Button::setTitle(const QString &title, unsigned state)
{
    // Values are keyed by the exact mask, so a value set for a combination matches only that
    // combination, apart from the fallbacks.
    m_titles[state] = title;
    applyState();
}

QString Button::title(unsigned state) const
{
    return valueFor(m_titles, state);
}

void Button::setTitleColor(const QColor &color, unsigned state)
{
    m_titleColors[state] = color;
    applyState();
}

QColor Button::titleColor(unsigned state) const
{
    return valueFor(m_titleColors, state);
}

void Button::setImage(const Image &image, unsigned state)
{
    m_images[state] = image;
    applyState();
}

Image Button::image(unsigned state) const
{
    return valueFor(m_images, state);
}

void Button::setBackgroundImage(const Image &image, unsigned state)
{
    m_backgroundImages[state] = image;
    applyState();
}

Image Button::backgroundImage(unsigned state) const
{
    return valueFor(m_backgroundImages, state);
}

unsigned Button::state() const
{
    unsigned current = Normal;
    if (m_highlighted)
        current |= Highlighted;
    if (!isEnabled())
        current |= Disabled;
    if (m_selected)
        current |= Selected;
    return current;
}

void Button::setSelected(bool selected)
{
    // An unchanged flag returns early and skips the relayout and repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    applyState();
}

void Button::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    applyState();
}

void Button::setContentEdgeInsets(const QMarginsF &insets)
{
    // Inset and alignment setters lay out immediately.
    m_contentInsets = insets;
    layoutSubviews();
}

void Button::setTitleEdgeInsets(const QMarginsF &insets)
{
    m_titleInsets = insets;
    layoutSubviews();
}

void Button::setImageEdgeInsets(const QMarginsF &insets)
{
    m_imageInsets = insets;
    layoutSubviews();
}

void Button::setContentHorizontalAlignment(HorizontalAlignment alignment)
{
    m_horizontal = alignment;
    layoutSubviews();
}

void Button::setContentVerticalAlignment(VerticalAlignment alignment)
{
    m_vertical = alignment;
    layoutSubviews();
}

void Button::addTarget(QObject *target, std::function<void(Button *)> action)
{
    // `target` is the connection's context, so Qt drops the action when the target is destroyed.
    // The action always receives this button.
    connect(this, &Button::clicked, target, [this, action = std::move(action)] { action(this); });
}

void Button::addAction(std::function<void(Button *)> action)
{
    // The button is its own context, so the action lasts as long as the button does.
    addTarget(this, std::move(action));
}

void Button::applyState()
{
    const unsigned current = state();
    m_titleLabel->setText(valueFor(m_titles, current));
    m_titleLabel->setTextColor(valueFor(m_titleColors, current));
    m_imageView->setImage(valueFor(m_images, current));
    // The background image is not pushed anywhere: drawContent picks it at paint time, so update()
    // covers it.
    layoutSubviews();
    update();
}

void Button::layoutSubviews()
{
    const QRectF content = bounds() - m_contentInsets;
    const Placement horizontal = placement(m_horizontal);
    const Placement vertical = placement(m_vertical);
    // The image keeps its natural size, clamped to the content area. The content size is clamped
    // at zero for insets larger than the bounds.
    const QSizeF imageSize = m_imageView->image().size().boundedTo(content.size().expandedTo(QSizeF(0, 0)));
    QSizeF titleSize;
    if (!m_titleLabel->text().isEmpty())
        titleSize = m_titleLabel->sizeThatFits(QSizeF()).boundedTo(
            QSizeF(qMax<qreal>(0, content.width() - imageSize.width()), content.height()));
    titleSize = titleSize.expandedTo(QSizeF(0, 0));

    // Picture and title are one group, the picture first.
    const qreal groupWidth = imageSize.width() + titleSize.width();
    // Example: bounds 100×44 with no insets, a 20×20 image, a 50×18 title and centred alignment.
    // The group of 70 starts at x 15, the title at x 35, the image at y 12 and the title at y 13.
    const Span group = place(content.left(), content.width(), groupWidth,
                             horizontal == Placement::Fill ? Placement::Leading : horizontal);
    const qreal titleWidth =
        horizontal == Placement::Fill ? content.width() - imageSize.width() : titleSize.width();
    const Span imageY = place(content.top(), content.height(), imageSize.height(), vertical);
    const Span titleY = place(content.top(), content.height(), titleSize.height(), vertical);

    QRectF imageRect(group.start, imageY.start, imageSize.width(), imageY.length);
    QRectF titleRect(group.start + imageSize.width(), titleY.start, titleWidth, titleY.length);
    imageRect.translate(shift(m_imageInsets.left(), m_imageInsets.right(), horizontal),
                        shift(m_imageInsets.top(), m_imageInsets.bottom(), vertical));
    titleRect.translate(shift(m_titleInsets.left(), m_titleInsets.right(), horizontal),
                        shift(m_titleInsets.top(), m_titleInsets.bottom(), vertical));
    m_imageView->setFrame(imageRect);
    m_titleLabel->setFrame(titleRect);
}

void Button::drawContent(QPainter &painter)
{
    // The background image is stretched over the full bounds.
    currentBackgroundImage().draw(painter, bounds());
}

void Button::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isUserInteractionEnabled()) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    // Tracking ties the following moves and release to this press.
    m_tracking = true;
    setHighlighted(true);
    event->accept();
    emit touchDown();
}

void Button::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    // While the press is held, the highlight follows whether the pointer is inside.
    setHighlighted(bounds().contains(event->position()));
}

void Button::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_tracking = false;
    // Inside is read before the highlight is cleared. clicked fires only for a release inside
    // while enabled.
    const bool inside = bounds().contains(event->position());
    setHighlighted(false);
    if (inside && isEnabled())
        emit clicked();
}

void Button::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // Disabling mid-press ends tracking, so the later release is ignored and does not
            // click. applyState then picks up the Disabled values.
            m_tracking = false;
            m_highlighted = false;
        }
        applyState();
    }
}

} // namespace velunto::ui

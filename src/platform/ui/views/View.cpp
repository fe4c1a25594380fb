/*
 * Implements View, which keeps a frame in points (qreal) next to the integer rectangle Qt lays
 * out, rounding each edge so that neighbouring views meet. setFrame and resizeEvent both keep
 * m_frame, m_pixelRect, the corner mask and the layout in step, and run layoutSubviews only when
 * the size changes, not on a move. setNeedsLayout posts one event that event() turns into
 * layoutIfNeeded, so many requests before the event loop runs give a single layout. paintEvent
 * draws the background, then the subclass's drawContent, then the border on top of both.
 */
#include "View.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QtMath>

namespace velunto::ui {

namespace {
// The event setNeedsLayout posts and event() consumes to run a deferred layout.
constexpr QEvent::Type kLayoutRequest = QEvent::Type(QEvent::User + 101);
}

View::View(QWidget *parent) : QWidget(parent)
{
    // Qt fills no background for the widget; paintEvent fills only when backgroundColor has alpha
    // above zero, so a default view shows its parent through it.
    setAttribute(Qt::WA_NoSystemBackground);
}

View::View(const QRectF &frame, QWidget *parent) : View(parent)
{
    setFrame(frame);
}

View::~View() = default;

void View::setWidgetFrame(QWidget *widget, const QRectF &frame)
{
    // A View goes through setFrame for edge rounding, mask and layout; any other widget gets
    // QRectF::toRect, which rounds position and size each on its own.
    if (auto *view = qobject_cast<View *>(widget)) {
        view->setFrame(frame);
        return;
    }
    widget->setGeometry(frame.toRect());
}

void View::setFrame(const QRectF &frame)
{
    // Negative sizes become zero and the origin is kept: a frame at x 10 with width -5 becomes
    // width 0 at x 10.
    const QRectF normalized(frame.x(), frame.y(), qMax<qreal>(0, frame.width()),
                            qMax<qreal>(0, frame.height()));
    // Compared with the old frame before it is replaced; a pure move leaves sizeChanged false and
    // skips mask and layout.
    const bool sizeChanged = normalized.size() != m_frame.size();
    m_frame = normalized;
    // Edges are rounded, not the size, so that views laid side by side never leave a gap. A view with a
    // size that rounds to nothing keeps the one pixel its middle lies in: a half-point line at 44.5 at the
    // bottom of a 45-point row draws on the row's last pixel.
    QPoint topLeft(qRound(normalized.left()), qRound(normalized.top()));
    // Two views at x 0 and x 10.4, each 10.4 wide: the first ends at qRound(10.4) = 10, where the
    // second starts, so they meet; their widths come out as 10 and 11 pixels.
    QPoint bottomRight(qRound(normalized.right()), qRound(normalized.bottom()));
    // A frame at x 10.1 and 0.2 wide rounds both edges to 10; its centre 10.2 floors to 10, so it
    // takes the column from 10 to 11.
    if (normalized.width() > 0 && bottomRight.x() == topLeft.x()) {
        topLeft.setX(qFloor(normalized.center().x()));
        bottomRight.setX(topLeft.x() + 1);
    }
    if (normalized.height() > 0 && bottomRight.y() == topLeft.y()) {
        topLeft.setY(qFloor(normalized.center().y()));
        bottomRight.setY(topLeft.y() + 1);
    }
    // Built from a size, not from two corners, because QRect(topLeft, bottomRight) counts the
    // bottom-right pixel and would make every view one pixel larger.
    const QRect pixels(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    // Stored before setGeometry, so the resizeEvent that setGeometry sends finds the sizes equal
    // and leaves mask and layout to the lines below.
    m_pixelRect = pixels;
    // Skipped when unchanged, so that an unchanged frame sends no move or resize events.
    if (pixels != geometry())
        setGeometry(pixels);
    // Runs on a size change in points even when the pixel size stays the same, since subviews are
    // laid out in points.
    if (sizeChanged) {
        applyMask();
        layoutSubviews();
    }
}

void View::setCenter(const QPointF &center)
{
    QRectF frame = m_frame;
    // Only the position changes, so setFrame moves the view without a new layout.
    frame.moveCenter(center);
    setFrame(frame);
}

void View::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void View::setCornerRadius(qreal radius)
{
    // A negative radius counts as zero, which also removes the mask.
    m_cornerRadius = qMax<qreal>(0, radius);
    // The mask is drawn from the radius, so it must be rebuilt whenever the radius changes.
    applyMask();
    update();
}

void View::setBorder(qreal width, const QColor &color)
{
    // A negative width counts as zero, and paintEvent then draws no border.
    m_borderWidth = qMax<qreal>(0, width);
    m_borderColor = color;
    update();
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    // Only rounded corners need a mask; without a radius Qt's own clipping to the rectangle
    // already covers clipsToBounds.
    applyMask();
}

void View::applyMask()
{
    // Qt always clips children to the rectangle; rounded corners need a mask to clip them too.
    if (m_clipsToBounds && m_cornerRadius > 0 && !m_frame.isEmpty()) {
        QPainterPath path;
        // Built from rect(), the rounded pixel geometry, not from m_frame; the curve becomes a
        // polygon with integer points.
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else if (!mask().isEmpty()) {
        clearMask();
    }
}

void View::setViewHidden(bool hidden)
{
    // Kept apart from Qt's isHidden, which also reports true for a child never shown; addSubview
    // reads this flag to restore the view's own choice.
    m_hidden = hidden;
    setVisible(!hidden);
}

void View::setAlpha(qreal alpha)
{
    // Clamped: 1.5 becomes 1, which removes the effect, and -0.2 becomes 0.
    m_alpha = qBound<qreal>(0, alpha, 1);
    applyAlpha();
}

void View::applyAlpha()
{
    // At full opacity the effect is dropped; setGraphicsEffect deletes the widget's current
    // effect.
    if (m_alpha >= 1) {
        setGraphicsEffect(nullptr);
        return;
    }
    // An opacity effect already set is reused; any other kind of effect is replaced.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(m_alpha);
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_interactionEnabled = enabled;
    // Mouse events then pass through to whatever lies underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

View *View::viewWithTag(int tag)
{
    // The view's own tag is checked first, so with the default tag 0 viewWithTag(0) returns this
    // view; only View children are searched, not plain widgets or what lies below them.
    if (m_tag == tag)
        return this;
    for (View *child : subviews()) {
        if (View *found = child->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::addSubview(QWidget *view)
{
    if (!view)
        return;
    auto *asView = qobject_cast<View *>(view);
    // A plain widget that was never shown also reports isHidden; WA_WState_ExplicitShowHide
    // singles out one that was hidden on purpose, so only that one stays hidden.
    const bool hidden = asView ? asView->isViewHidden()
                               : view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // A view given a new parent comes last, above its siblings, already; raising it again would search
    // every sibling, and adding many views one after another would cost their number squared.
    if (view->parentWidget() != this)
        view->setParent(this);
    else
        view->raise();
    // Needed after setParent, which leaves a widget hidden until it is shown again.
    view->setVisible(!hidden);
}

void View::insertSubviewBelow(QWidget *view, QWidget *sibling)
{
    // addSubview puts the view on top first; when `sibling` is not a child of this view, it stays
    // there.
    addSubview(view);
    if (sibling && sibling->parentWidget() == this)
        view->stackUnder(sibling);
}

void View::bringSubviewToFront(QWidget *view)
{
    if (view && view->parentWidget() == this)
        view->raise();
}

void View::sendSubviewToBack(QWidget *view)
{
    if (view && view->parentWidget() == this)
        view->lower();
}

View *View::superview() const
{
    return qobject_cast<View *>(parentWidget());
}

QList<View *> View::subviews() const
{
    // Lists direct View children only; plain QWidget children are left out.
    return findChildren<View *>(QString(), Qt::FindDirectChildrenOnly);
}

void View::removeFromSuperview()
{
    // Hidden and detached at once, so it disappears and drops out of the superview's subviews; it
    // is deleted later, so code of its own still running when this is called does not run on a
    // deleted object.
    hide();
    setParent(nullptr);
    deleteLater();
}

void View::setNeedsLayout()
{
    // Only one event is posted however many times this is called before it is handled.
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    QCoreApplication::postEvent(this, new QEvent(kLayoutRequest));
}

void View::layoutIfNeeded()
{
    if (!m_needsLayout)
        return;
    // Cleared before layoutSubviews, so a setNeedsLayout made during the layout posts a new event
    // and is not lost.
    m_needsLayout = false;
    layoutSubviews();
}

QPointF View::convertPoint(const QPointF &point, const QWidget *other) const
{
    const QPointF global = mapToGlobal(point);
    // Going through global coordinates works for any two widgets, even ones on different branches
    // of the tree.
    return other ? other->mapFromGlobal(global) : window()->mapFromGlobal(global);
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A size set through Qt (a layout, the window) rather than setFrame keeps the frame in step.
    if (size() != m_pixelRect.size()) {
        m_pixelRect.setSize(size());
        m_frame.setSize(QSizeF(size()));
        applyMask();
        layoutSubviews();
    }
}

bool View::event(QEvent *event)
{
    if (event->type() == kLayoutRequest) {
        layoutIfNeeded();
        // The event is consumed here and never reaches QWidget.
        return true;
    }
    return QWidget::event(event);
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Antialiasing only for rounded corners, so square fills and borders stay sharp on pixel
    // edges.
    painter.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    const QRectF box = QRectF(rect());
    if (m_backgroundColor.alpha() > 0) {
        if (m_cornerRadius > 0) {
            QPainterPath path;
            path.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
            painter.fillPath(path, m_backgroundColor);
        } else {
            painter.fillRect(box, m_backgroundColor);
        }
    }
    // Saved and restored, so that pen, brush or clip changes made in drawContent do not reach the
    // border.
    painter.save();
    drawContent(painter);
    painter.restore();
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        // A stroke is centred on its path, so the rectangle is inset by half the width to keep the
        // border inside: a width of 2 insets every edge by 1.
        const qreal half = m_borderWidth / 2;
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), m_cornerRadius, m_cornerRadius);
    }
}

} // namespace velunto::ui

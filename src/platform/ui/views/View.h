#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace velunto::ui {

// The base of every view: a QWidget with a frame in points, a background, a corner radius, a 1-point
// border, alpha, a user-interaction flag and an integer tag. Views are owned by their superview.
class View : public QWidget
{
    Q_OBJECT
public:
    explicit View(QWidget *parent = nullptr);
    explicit View(const QRectF &frame, QWidget *parent = nullptr);
    ~View() override;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }
    QPointF center() const { return m_frame.center(); }
    void setCenter(const QPointF &center);
    qreal x() const { return m_frame.x(); }
    qreal y() const { return m_frame.y(); }
    qreal width() const { return m_frame.width(); }
    qreal height() const { return m_frame.height(); }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    QColor borderColor() const { return m_borderColor; }
    qreal borderWidth() const { return m_borderWidth; }
    void setBorder(qreal width, const QColor &color);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);

    bool isViewHidden() const { return m_hidden; }
    void setViewHidden(bool hidden);
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    bool isUserInteractionEnabled() const { return m_interactionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    // Inside a scroll view, a view that takes a press (a button, a picture that opens) gives it up once
    // it moves into a drag: the scroll view takes the drag, and the view hears the press end outside it.
    // A view that follows a drag itself (a picker's wheel, a mask that holds every touch) keeps it.
    bool keepsDrags() const { return m_keepsDrags; }
    void setKeepsDrags(bool keeps) { m_keepsDrags = keeps; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The view controller whose root view this is (set by the controller), else nullptr.
    QObject *owningController() const { return m_owningController; }
    void setOwningController(QObject *controller) { m_owningController = controller; }
    // This view if its tag matches, else the first descendant (depth first) with that tag.
    View *viewWithTag(int tag);

    // Adds `view` on top of the other subviews; the superview takes ownership.
    void addSubview(QWidget *view);
    void insertSubviewBelow(QWidget *view, QWidget *sibling);
    void bringSubviewToFront(QWidget *view);
    void sendSubviewToBack(QWidget *view);
    View *superview() const;
    QList<View *> subviews() const;
    // Detaches this view from its superview and deletes it once control returns to the event loop.
    void removeFromSuperview();

    // Asks for layoutSubviews before the next paint.
    void setNeedsLayout();
    void layoutIfNeeded();

    // Converts a point in this view's coordinates into `other`'s (nullptr: the window).
    QPointF convertPoint(const QPointF &point, const QWidget *other) const;

    // Sets a frame on any widget, View or not, in points.
    static void setWidgetFrame(QWidget *widget, const QRectF &frame);

protected:
    // Lays the subviews out; runs when the size changes and after setNeedsLayout.
    virtual void layoutSubviews() {}
    // Draws the content above the background and below the border.
    virtual void drawContent(class QPainter &painter) { Q_UNUSED(painter); }

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyMask();
    void applyAlpha();

    QRectF m_frame;
    QRect m_pixelRect;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_borderColor = Qt::transparent;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    qreal m_alpha = 1;
    bool m_clipsToBounds = false;
    bool m_hidden = false;
    bool m_interactionEnabled = true;
    bool m_keepsDrags = false;
    bool m_needsLayout = false;
    int m_tag = 0;
    QPointer<QObject> m_owningController;
};

} // namespace velunto::ui

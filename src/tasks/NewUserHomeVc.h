#pragma once

#include "kit/screens/KQBaseViewContrller.h"

#include <QPointer>

namespace velunto::ui {
class ImageView;
class View;
} // namespace velunto::ui

namespace velunto::tasks {

class GuidePulse;

// The one-time guide for a new user: a picture of the home tab with a pulsing marker on its first task
// row. A tap on that row opens the guided task in the guide's place; a tap elsewhere asks for the row.
class NewUserHomeVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    static constexpr qreal kMarkerSize = 50;
    static constexpr qreal kBandHeight = 84;
    static inline const QString kGuidedTaskId = QStringLiteral("1011");

    explicit NewUserHomeVc(QObject *parent = nullptr);
    ~NewUserHomeVc() override;

    // The row under the marker, in the content view.
    static QRectF bandRect();
    // The picture for this screen: the small screen's or the others'.
    static QString guidePictureName();

    ui::ImageView *guideImageView() const { return m_guideImageView; }
    ui::View *tapImageView() const { return m_tapImageView; }
    GuidePulse *timer() const { return m_timer; }

    // A tap on the guide at `point` of the content view.
    void tapLoop(const QPointF &point);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void openGuidedTask();

    QPointer<ui::ImageView> m_guideImageView;
    QPointer<ui::View> m_tapImageView;
    GuidePulse *m_timer = nullptr; // a child of the screen
};

} // namespace velunto::tasks

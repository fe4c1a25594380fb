#pragma once

#include "platform/ui/views/ImageView.h"

#include <functional>

namespace velunto::circles {

// A picture that answers a tap (a press and a release inside it): aspect-filled and clipped, as the
// pictures of topics show.
class CircleTapImageView : public ui::ImageView
{
    Q_OBJECT
public:
    explicit CircleTapImageView(QWidget *parent = nullptr);
    void setTapAction(std::function<void(CircleTapImageView *)> action) { m_tapAction = std::move(action); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(CircleTapImageView *)> m_tapAction;
    bool m_pressed = false;
};

} // namespace velunto::circles

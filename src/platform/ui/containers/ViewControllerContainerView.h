#pragma once

#include "platform/ui/views/View.h"

#include <functional>

namespace velunto::ui {

// The view of a container controller: it hands its layout to the container, which places its children.
class ViewControllerContainerView : public View
{
    Q_OBJECT
public:
    explicit ViewControllerContainerView(const QRectF &frame, std::function<void()> layout);

protected:
    void layoutSubviews() override;

private:
    std::function<void()> m_layout;
};

} // namespace velunto::ui

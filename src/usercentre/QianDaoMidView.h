#pragma once

#include "platform/ui/views/Button.h"

namespace velunto::usercentre {

// The centre circle of the sign-in strip: a pale disc with a white face, a ring that shows how much of the
// month the run covers, the day above a line and its reward below. It takes taps.
class QianDaoMidView : public ui::Button
{
    Q_OBJECT
public:
    explicit QianDaoMidView(const QRectF &frame, QWidget *parent = nullptr);

    double circlePersent() const { return m_circlePersent; }
    // Clamped to [0, 1].
    void setCirclePersent(double persent);

    ui::Label *topLabel();
    ui::Label *btmLabel();
    ui::View *midLine();

protected:
    void layoutSubviews() override;
    void drawContent(QPainter &painter) override;

private:
    double m_circlePersent = 0;
    ui::Label *m_topLabel = nullptr;
    ui::Label *m_btmLabel = nullptr;
    ui::View *m_midLine = nullptr;
};

} // namespace velunto::usercentre

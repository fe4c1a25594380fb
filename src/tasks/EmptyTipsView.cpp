/*
 * Builds the empty-list placeholder once, in its constructor; nothing is laid out again later, so
 * the frame and sizes given at construction stay fixed.
 */
#include "EmptyTipsView.h"

#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::tasks {

EmptyTipsView::EmptyTipsView(const QRectF &frame, qreal contentHeight, const QString &hint) : ui::View(frame)
{
    // The picture is square and half the screen wide, so a 375 screen gives d 187.5, x (375 −
    // 187.5) / 2 = 93.75, and a top of contentHeight / 2 − 187.5.
    const qreal w = kit::screenWidth();
    const qreal d = w / 2;
    setObjectName(QStringLiteral("emptyView"));
    setBackgroundColor(kit::palette::paleGrey());
    auto *picture = new ui::ImageView(QRectF((w - d) / 2, contentHeight / 2 - d, d, d));
    picture->setImage(ui::Image::named(QStringLiteral("task_tips")));
    addSubview(picture);
    // The two labels are 30 high each, stacked from 10 below the picture.
    const qreal y = picture->frame().bottom() + 10;
    addSubview(kit::KQLabel::labelFrame(QRectF(0, y, w, 30), ui::Font::systemFont(17),
                                        kit::palette::textDark(), QColor(), Qt::AlignCenter,
                                        QStringLiteral("空空如也")));
    addSubview(kit::KQLabel::labelFrame(QRectF(0, y + 30, w, 30), ui::Font::systemFont(14),
                                        kit::palette::textLight(), QColor(), Qt::AlignCenter, hint));
}

} // namespace velunto::tasks

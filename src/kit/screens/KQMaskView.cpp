#include "KQMaskView.h"

#include "platform/foundation/ProcessReset.h"
#include "platform/ui/views/ActivityIndicator.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace velunto::kit {

namespace {

QPointer<KQMaskView> &sharedMask()
{
    static QPointer<KQMaskView> mask;
    return mask;
}

// A mask kept out of any view goes; the next share() makes a new one.
const foundation::ProcessReset::Entry kKQMaskViewReset(foundation::ProcessReset::Stage::Kit,
                                                       [] { delete sharedMask().data(); });

} // namespace

KQMaskView *KQMaskView::share()
{
    QPointer<KQMaskView> &mask = sharedMask();
    if (!mask)
        mask = new KQMaskView;
    return mask;
}

KQMaskView::KQMaskView()
{
    setObjectName(QStringLiteral("maskView"));
    setBackgroundColor(Qt::transparent);
    // What lies under it, a scroll view included, waits until it goes.
    setKeepsDrags(true);
}

ui::ActivityIndicator *KQMaskView::indicatorView()
{
    if (!m_indicatorView) {
        m_indicatorView = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
        m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
        addSubview(m_indicatorView);
        m_indicatorView->startAnimating();
    }
    return m_indicatorView;
}

void KQMaskView::takeOut()
{
    hide();
    setParent(nullptr);
}

void KQMaskView::layoutSubviews()
{
    indicatorView()->setCenter(bounds().center());
}

// The mask swallows every touch so that nothing below it can be used while it shows.
void KQMaskView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void KQMaskView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void KQMaskView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void KQMaskView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void KQMaskView::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace velunto::kit

/*
 * Shows the coin mall placeholder: a NoticeBlock with a picture and two lines of text, sized to
 * the screen width and the content height, is added view by view to the scroll content.
 */
#include "KQShopVC.h"

#include "NoticeBlock.h"
#include "kit/screens/KQScrollView.h"
#include "kit/screens/ScreenMetrics.h"
#include "platform/ui/views/ImageView.h"

namespace velunto::usercentre {

KQShopVC::KQShopVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("Velunto币商城"));
}

void KQShopVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    kit::KQScrollView *content = viewContent();
    content->setBackgroundColor(Qt::white);
    const NoticeBlock notice =
        NoticeBlock::make(QSizeF(kit::screenWidth(), content->height()), QStringLiteral("Shangcheng_icon"),
                          QStringLiteral("程序员加班开发中"), QStringLiteral("敬请期待..."));
    // The object name lets the picture be found by name.
    notice.picture->setObjectName(QStringLiteral("shopImgView"));
    for (QWidget *view : notice.views())
        content->addMySubView(view);
}

} // namespace velunto::usercentre

#include "KQShopVC.h"

#include "kit/KQScrollView.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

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
    const qreal w = ui::Application::screenBounds().width();
    const qreal h = content->height();

    auto *picture = new ui::ImageView(ui::Image::named(QStringLiteral("Shangcheng_icon")));
    picture->setObjectName(QStringLiteral("shopImgView"));
    picture->setFrame(QRectF(w / 4, h / 2 - w / 2, w / 2, w / 2));
    content->addMySubView(picture);
    const qreal y = picture->frame().bottom() + 10;
    auto *title = new ui::Label(QRectF(0, y, w, 30));
    title->setText(QStringLiteral("程序员加班开发中"));
    title->setFont(ui::Font::systemFont(17));
    title->setTextColor(QColor(48, 48, 48));
    title->setTextAlignment(Qt::AlignCenter);
    content->addMySubView(title);
    auto *hint = new ui::Label(QRectF(0, y + 30, w, 30));
    hint->setText(QStringLiteral("敬请期待..."));
    hint->setFont(ui::Font::systemFont(14));
    hint->setTextColor(QColor(153, 153, 153));
    hint->setTextAlignment(Qt::AlignCenter);
    content->addMySubView(hint);
}

} // namespace velunto::usercentre

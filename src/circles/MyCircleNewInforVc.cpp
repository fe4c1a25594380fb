#include "MyCircleNewInforVc.h"

namespace velunto::circles {

MyCircleNewInforVc::MyCircleNewInforVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

void MyCircleNewInforVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("消息列表"));
}

} // namespace velunto::circles

#include "CircleSearchFirstVc.h"

namespace velunto::circles {

CircleSearchFirstVc::CircleSearchFirstVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

void CircleSearchFirstVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("搜索"));
}

} // namespace velunto::circles

#include "TheCircleHomeVc.h"

namespace velunto::circles {

TheCircleHomeVc::TheCircleHomeVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

void TheCircleHomeVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("圈子"));
}

} // namespace velunto::circles

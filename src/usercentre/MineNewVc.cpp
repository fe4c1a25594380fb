#include "MineNewVc.h"

namespace velunto::usercentre {

MineNewVc::MineNewVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("我的"));
}

} // namespace velunto::usercentre

#include "MineNewVc.h"

namespace velunto::usercentre {

MineNewVc::MineNewVc(QObject *parent) : app::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("我的"));
}

} // namespace velunto::usercentre

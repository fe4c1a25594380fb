#include "QianDaoVC.h"

namespace velunto::usercentre {

QianDaoVC::QianDaoVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("每日签到"));
}

} // namespace velunto::usercentre

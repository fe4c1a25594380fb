#include "HomeNewVc.h"

namespace velunto::tasks {

HomeNewVc::HomeNewVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("首页"));
}

} // namespace velunto::tasks

#include "HomeNewVc.h"

namespace velunto::tasks {

HomeNewVc::HomeNewVc(QObject *parent) : app::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("首页"));
}

} // namespace velunto::tasks

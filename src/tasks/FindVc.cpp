#include "FindVc.h"

namespace velunto::tasks {

FindVc::FindVc(QObject *parent) : app::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("发现"));
}

} // namespace velunto::tasks

#include "FindVc.h"

namespace velunto::tasks {

FindVc::FindVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("发现"));
}

} // namespace velunto::tasks

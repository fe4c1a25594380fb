#include "NewUserHomeVc.h"

namespace velunto::tasks {

NewUserHomeVc::NewUserHomeVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("新手引导"));
}

} // namespace velunto::tasks

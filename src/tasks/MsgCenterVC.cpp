#include "MsgCenterVC.h"

namespace velunto::tasks {

MsgCenterVC::MsgCenterVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("消息中心"));
}

} // namespace velunto::tasks

#include "StartVC.h"

namespace velunto::app {

StartVC::StartVC(QObject *parent) : KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("Velunto"));
}

} // namespace velunto::app

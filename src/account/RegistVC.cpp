#include "RegistVC.h"

namespace velunto::account {

RegistVC::RegistVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("注册"));
}

} // namespace velunto::account

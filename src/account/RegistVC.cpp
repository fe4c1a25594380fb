#include "RegistVC.h"

namespace velunto::account {

RegistVC::RegistVC(QObject *parent) : app::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("注册"));
}

} // namespace velunto::account

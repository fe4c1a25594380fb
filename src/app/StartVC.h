#pragma once

#include "KQBaseViewContrller.h"

namespace velunto::app {

// The start screen that greets a user who has never logged in.
class StartVC : public KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit StartVC(QObject *parent = nullptr);
};

} // namespace velunto::app

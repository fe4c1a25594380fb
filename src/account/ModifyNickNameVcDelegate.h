#pragma once

#include <QString>

namespace velunto::account {

// Hears the nickname the user leaves the nickname screen with.
class ModifyNickNameVcDelegate
{
public:
    virtual ~ModifyNickNameVcDelegate() = default;
    virtual void endEditNickName(const QString &nickName) = 0;
};

} // namespace velunto::account

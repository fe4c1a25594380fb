#pragma once

#include <QString>

namespace velunto::usercentre {

// The payment account bound on this device, kept with the id of the user who bound it: another user's
// values read as absent.
struct AlipayAccount
{
    QString name;
    QString user;

    // The stored account of the logged-in user (empty fields when none).
    static AlipayAccount stored();
    // Stores the account for the logged-in user.
    static void store(const QString &name, const QString &user);
};

} // namespace velunto::usercentre

#pragma once

#include <QString>

namespace velunto::services {

// What the app may tell about the device it runs on.
class DeviceInfo
{
public:
    // The advertising identifier: a random UUID ("8-4-4-4-12" upper-case hex) made the first time it is
    // asked for and kept in <data dir>/AdvertisingIdentifier (owner-only), so it stays the same for the
    // installation, across restarts. Nothing of the machine goes into it. A file that does not hold a UUID
    // is replaced by a new one.
    static QString idfa();
    // The device's generic model name (as a phone says "iPhone"), never a hardware identifier.
    static QString model();
};

} // namespace velunto::services

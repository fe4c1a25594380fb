#pragma once

#include <QString>

namespace velunto::usercentre {

// The kind of device the app runs on, in generic words (never a host name or a machine id).
class DeviceModel
{
public:
    static QString generic();
};

} // namespace velunto::usercentre

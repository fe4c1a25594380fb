#pragma once

#include <QString>

namespace velunto::kit {

// This machine has no camera: a picture sheet's "相机" choice tells the user so with a toast.
class CameraUnavailable
{
public:
    static QString text();
    static void toast();
};

} // namespace velunto::kit

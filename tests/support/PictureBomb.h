#pragma once

#include <QByteArray>
#include <QSize>

namespace velunto::testing {

// A PNG of one colour at `size` (8-bit RGB), written row by row so that it never is in memory whole: a
// picture of 5600 x 5600 pixels takes about 100 KB of file and 120 MB decoded, the shape of a
// decompression bomb. With `withPixels` false it has only its header and an empty image stream: it
// declares the size and holds no picture.
QByteArray pictureBombPng(const QSize &size, bool withPixels = true);

} // namespace velunto::testing

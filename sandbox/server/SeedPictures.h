#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

namespace velunto::sandbox {

// Draws the pictures of the seed data: a soft two-colour gradient, a few shapes and a short caption, so
// every avatar, logo, banner and topic picture is distinct and recognisable in the app.
class SeedPictures
{
public:
    enum class Format { Png, Jpeg };

    static QByteArray draw(const QString &caption, const QColor &colour, int width, int height,
                           Format format);
};

} // namespace velunto::sandbox

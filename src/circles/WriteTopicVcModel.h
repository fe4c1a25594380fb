#pragma once

#include "kit/media/PictureKey.h"

#include <QByteArray>
#include <QString>

namespace velunto::circles {

// One picture chosen in the composer: its prepared bytes (and their encoding, which names the key's
// extension), its object key and whether it is stored.
class WriteTopicVcModel
{
public:
    QByteArray imgData;
    kit::PictureKey::Encoding encoding = kit::PictureKey::Encoding::Png;
    QString key;
    bool isPostSucceed = false;
};

} // namespace velunto::circles

#pragma once

#include <QByteArray>
#include <QString>

namespace velunto::circles {

// One picture chosen in the composer: its prepared bytes, its object key and whether it is stored.
class WriteTopicVcModel
{
public:
    QByteArray imgData;
    QString key;
    bool isPostSucceed = false;
};

} // namespace velunto::circles

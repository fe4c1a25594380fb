#pragma once

#include <QString>

namespace velunto::usercentre {

// A row of the about page: a title, its text and the arrow picture (none when empty).
struct KQTalkVcModel
{
    QString title;
    QString body;
    QString arrowName;
};

} // namespace velunto::usercentre

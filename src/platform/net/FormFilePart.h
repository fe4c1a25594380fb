#pragma once

#include <QByteArray>
#include <QString>

namespace velunto::net {

// A file sent in a multipart form body.
struct FormFilePart
{
    QString fieldName;
    QString fileName;
    QString contentType;
    QByteArray data;
};

} // namespace velunto::net

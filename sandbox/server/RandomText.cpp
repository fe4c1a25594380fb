/*
 * Draws every byte or digit separately from the system generator; hex passes the bytes through
 * toHex, so hex(16) gives 32 characters, and digits may start with 0.
 */
#include "server/RandomText.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace velunto::sandbox {

QString RandomText::hex(int byteCount)
{
    QByteArray bytes(byteCount, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

QString RandomText::digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return text;
}

} // namespace velunto::sandbox

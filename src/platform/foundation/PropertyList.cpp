#include "PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>
#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace velunto::foundation {

namespace {

struct NodeDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Property list dates count seconds from the start of 2001 (UTC).
const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

QString takeString(char *text)
{
    const QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

plist_t toNode(const QVariant &value);

plist_t arrayNode(const QVariantList &items)
{
    plist_t array = plist_new_array();
    for (const QVariant &item : items) {
        if (plist_t child = toNode(item))
            plist_array_append_item(array, child);
    }
    return array;
}

plist_t dictNode(const QVariantMap &entries)
{
    plist_t dict = plist_new_dict();
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (plist_t child = toNode(entry.value()))
            plist_dict_set_item(dict, entry.key().toUtf8().constData(), child);
    }
    return dict;
}

plist_t dateNode(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return nullptr;
    const qint64 msecs = referenceDate().msecsTo(dateTime);
    const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    if (seconds < std::numeric_limits<qint32>::min() || seconds > std::numeric_limits<qint32>::max())
        return nullptr;
    return plist_new_date(qint32(seconds), qint32((msecs - seconds * 1000) * 1000));
}

plist_t toNode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // The integer node holds 64 bits and writes them as a signed number.
        return plist_new_uint(quint64(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QDateTime:
        return dateNode(value.toDateTime());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), quint64(bytes.size()));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return arrayNode(value.toList());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return dictNode(value.toMap());
    default:
        return nullptr;
    }
}

QVariant fromNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            if (!child) {
                std::free(key);
                break;
            }
            const QString name = takeString(key);
            const QVariant item = fromNode(child);
            if (item.isValid())
                map.insert(name, item);
        }
        std::free(iterator);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t index = 0; index < count; ++index) {
            const QVariant item = fromNode(plist_array_get_item(node, index));
            if (item.isValid())
                list.append(item);
        }
        return list;
    }
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        return takeString(text);
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return bool(flag);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        return qlonglong(number);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return number;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000).toLocalTime();
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        const QByteArray data(bytes, qsizetype(length));
        std::free(bytes);
        return data;
    }
    default:
        return QVariant();
    }
}

} // namespace

std::optional<QVariant> PropertyList::fromXml(const QByteArray &xml)
{
    if (xml.isEmpty() || xml.size() > std::numeric_limits<qint32>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    if (!root)
        return std::nullopt;
    const Node owner(root);
    QVariant value = fromNode(root);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

QByteArray PropertyList::toXml(const QVariant &value)
{
    plist_t root = toNode(value);
    if (!root)
        return QByteArray();
    const Node owner(root);
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml)
        return QByteArray();
    const QByteArray result(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return result;
}

std::optional<QVariant> PropertyList::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromXml(file.readAll());
}

bool PropertyList::writeFile(const QString &path, const QVariant &value, QFileDevice::Permissions permissions)
{
    const QByteArray xml = toXml(value);
    if (xml.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set on the temporary file, so the file never exists under its name with wider permissions.
    // An unfinished file is discarded with the QSaveFile, leaving the old one in place.
    if (!file.setPermissions(permissions) || file.write(xml) != xml.size())
        return false;
    return file.commit();
}

} // namespace velunto::foundation

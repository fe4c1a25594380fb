/*
 * Reads property lists through libplist, after a depth scan that refuses documents too deep for
 * it, and converts its node tree to QVariant. The integer and date texts are taken again from the
 * raw XML to recover unsigned values and dates that libplist narrows. Writing is done here by
 * hand; libplist is used only for the document header and the spelling of reals. writeFile stages
 * the document in a temporary file beside the target and renames it into place.
 */
#include "PropertyList.h"

#include "Paths.h"
#include "PropertyListScan.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QTimeZone>
#include <plist/plist.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace velunto::foundation {

namespace {

Q_LOGGING_CATEGORY(plistLog, "velunto.plist")

struct NodeDeleter
{
    // Node owns a libplist tree and frees it when it leaves scope, so every early return releases
    // the tree.
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Property list dates count seconds from the start of 2001 (UTC).
const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

// Takes ownership of a C string allocated by libplist and frees it once it has been copied into
// the QString.
QString takeString(char *text)
{
    const QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

// Writing is our own: libplist writes control characters raw (which XML readers refuse), turns CR into a
// bare line break for other readers, cuts text at NUL, keeps dates in 32 bits and writes unsigned values
// above the signed range as negative numbers.
void appendIndent(QByteArray &out, int depth)
{
    // One tab per level of nesting.
    out.append(QByteArray(depth, '\t'));
}

// False when the text holds a NUL (the value is refused rather than cut). Other control characters but
// TAB and LF have no place in an XML document and are left out; CR is kept as a character reference.
bool appendEscaped(QByteArray &out, const QString &text)
{
    if (text.contains(QChar(0))) {
        qCWarning(plistLog) << "text with a NUL character left out of the property list";
        return false;
    }
    bool dropped = false;
    // Works on the UTF-8 bytes: every byte of a multibyte sequence is 0x80 or above, so only ASCII
    // bytes can match the checks below.
    for (const char byte : text.toUtf8()) {
        const uchar code = uchar(byte);
        // For example "a<b" becomes "a&lt;b", and a CR becomes "&#13;" so that a reader which
        // normalises line endings still gets the CR back.
        if (byte == '&')
            out.append("&amp;");
        else if (byte == '<')
            out.append("&lt;");
        else if (byte == '>')
            out.append("&gt;");
        else if (byte == '\r')
            out.append("&#13;");
        else if (code < 0x20 && byte != '\t' && byte != '\n')
            dropped = true;
        else
            out.append(byte);
    }
    // Dropped characters only produce a warning; the rest of the text is still written and the
    // call succeeds.
    if (dropped)
        qCWarning(plistLog) << "control characters left out of a property list text";
    return true;
}

bool appendValue(QByteArray &out, const QVariant &value, int depth);

// Every failure path of appendValue returns before writing to `out`, so ignoring its result simply
// skips an item that cannot be written; an array therefore always succeeds.
bool appendArray(QByteArray &out, const QVariantList &items, int depth)
{
    if (items.isEmpty()) {
        appendIndent(out, depth);
        out.append("<array/>\n");
        return true;
    }
    appendIndent(out, depth);
    out.append("<array>\n");
    for (const QVariant &item : items)
        appendValue(out, item, depth + 1);
    appendIndent(out, depth);
    out.append("</array>\n");
    return true;
}

bool appendDict(QByteArray &out, const QVariantMap &entries, int depth)
{
    // Each entry is built in its own buffer and kept only when both its key and its value were
    // written, so a refused value leaves no orphan key. If every entry is refused, the body stays
    // empty and the result is <dict/>.
    QByteArray body;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        QByteArray item;
        appendIndent(item, depth + 1);
        item.append("<key>");
        if (!appendEscaped(item, entry.key()))
            continue;
        item.append("</key>\n");
        if (appendValue(item, entry.value(), depth + 1))
            body.append(item);
    }
    appendIndent(out, depth);
    if (body.isEmpty()) {
        out.append("<dict/>\n");
        return true;
    }
    out.append("<dict>\n");
    out.append(body);
    appendIndent(out, depth);
    out.append("</dict>\n");
    return true;
}

// Always returns true, so the value writers can return its result directly.
bool appendElement(QByteArray &out, const char *name, const QByteArray &text, int depth)
{
    appendIndent(out, depth);
    out.append('<').append(name).append('>').append(text).append("</").append(name).append(">\n");
    return true;
}

// The XML form holds dates as text, years 1 to 9999 in whole seconds (UTC).
bool appendDate(QByteArray &out, const QDateTime &dateTime, int depth)
{
    if (!dateTime.isValid())
        return false;
    const qint64 msecs = dateTime.toMSecsSinceEpoch();
    // Rounds toward negative infinity: -1500 ms gives -2 s, not -1, so dates before 1970 lose
    // their fraction in the same direction as later ones.
    const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    const int year = utc.date().year();
    if (year < 1 || year > 9999) {
        qCWarning(plistLog) << "date outside years 1 to 9999 left out of the property list:" << dateTime;
        return false;
    }
    // The year is padded by hand to four digits, so year 800 is written as "0800-...".
    const QByteArray text = QByteArray::number(year).rightJustified(4, '0') +
                            utc.toString(QStringLiteral("-MM-ddTHH:mm:ssZ")).toLatin1();
    return appendElement(out, "date", text, depth);
}

bool appendValue(QByteArray &out, const QVariant &value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        QByteArray text;
        if (!appendEscaped(text, value.toString()))
            return false;
        return appendElement(out, "string", text, depth);
    }
    case QMetaType::Bool:
        appendIndent(out, depth);
        out.append(value.toBool() ? "<true/>\n" : "<false/>\n");
        return true;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // toLongLong holds every signed type and UInt exactly.
        return appendElement(out, "integer", QByteArray::number(value.toLongLong()), depth);
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned 64-bit values stay positive: 2^64-1 is written as 18446744073709551615.
        return appendElement(out, "integer", QByteArray::number(value.toULongLong()), depth);
    case QMetaType::Float:
    case QMetaType::Double: {
        // libplist's spelling of reals, so both readers agree on every value.
        plist_t node = plist_new_real(value.toDouble());
        const Node owner(node);
        char *xml = nullptr;
        uint32_t length = 0;
        // A one-node document is rendered, and the text between <real> and </real> is cut out; 6
        // is the length of "<real>".
        plist_to_xml(node, &xml, &length);
        if (!xml)
            return false;
        QByteArray whole(xml, qsizetype(length));
        plist_to_xml_free(xml);
        const qsizetype from = whole.indexOf("<real>");
        const qsizetype to = whole.indexOf("</real>");
        if (from < 0 || to < from)
            return false;
        return appendElement(out, "real", whole.mid(from + 6, to - from - 6), depth);
    }
    case QMetaType::QDateTime:
        return appendDate(out, value.toDateTime(), depth);
    case QMetaType::QByteArray:
        return appendElement(out, "data", value.toByteArray().toBase64(), depth);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // A QStringList becomes a list of string variants through toList.
        return appendArray(out, value.toList(), depth);
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        // A QVariantHash is converted to a QVariantMap, whose iteration is ordered by key, so dict
        // keys are always written sorted.
        return appendDict(out, value.toMap(), depth);
    default:
        return false;
    }
}

// The document's opening lines as libplist writes them.
QByteArray documentHeader()
{
    // Built once by rendering an empty dict and keeping everything before its root element, which
    // includes the opening plist tag that toXml closes.
    static const QByteArray header = [] {
        plist_t node = plist_new_dict();
        const Node owner(node);
        char *xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(node, &xml, &length);
        QByteArray whole(xml, qsizetype(length));
        plist_to_xml_free(xml);
        return whole.left(whole.indexOf("<dict"));
    }();
    return header;
}

// libplist reads integers and dates into 64 and 32 bits without telling how they were written; their texts,
// in document order, give the full value. Empty when they cannot be matched up.
struct WideValues
{
    // `texts` holds the raw texts in document order, `next` is the index of the next one to use,
    // and `usable` is cleared when the texts do not match the nodes.
    QList<QByteArray> texts;
    qsizetype next = 0;
    bool usable = true;
};

// Takes whichever of <integer> or <date> comes next, and the text up to the following '<',
// trimmed; 9 and 6 are the tag lengths. For example "<integer> 7 </integer><date>x</date>" gives
// "7", then "x".
QList<QByteArray> integerAndDateTexts(const QByteArray &xml)
{
    QList<QByteArray> texts;
    qsizetype at = 0;
    for (;;) {
        const qsizetype integer = xml.indexOf("<integer>", at);
        const qsizetype date = xml.indexOf("<date>", at);
        if (integer < 0 && date < 0)
            break;
        const bool isInteger = date < 0 || (integer >= 0 && integer < date);
        const qsizetype from = isInteger ? integer + 9 : date + 6;
        const qsizetype to = xml.indexOf('<', from);
        if (to < 0)
            break;
        texts.append(xml.mid(from, to - from).trimmed());
        at = to;
    }
    return texts;
}

// Visits integer (PLIST_UINT) and date nodes in the same order and depth cut as fromNode, so that
// its total can be compared with the number of texts.
int countWideNodes(plist_t node, int depth)
{
    if (depth > PropertyList::maxDepth)
        return 0;
    switch (plist_get_node_type(node)) {
    case PLIST_UINT:
    case PLIST_DATE:
        return 1;
    case PLIST_ARRAY: {
        int count = 0;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t index = 0; index < size; ++index)
            count += countWideNodes(plist_array_get_item(node, index), depth + 1);
        return count;
    }
    case PLIST_DICT: {
        int count = 0;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            // The key is freed on every call, including the last one, which returns no child.
            std::free(key);
            if (!child)
                break;
            count += countWideNodes(child, depth + 1);
        }
        std::free(iterator);
        return count;
    }
    default:
        return 0;
    }
}

// An invalid QVariant for a node of no supported type; `tooDeep` set when nesting passes the limit.
QVariant fromNode(plist_t node, int depth, WideValues &wide, bool &tooDeep)
{
    if (depth > PropertyList::maxDepth) {
        tooDeep = true;
        return QVariant();
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        // Stops as soon as a descendant sets tooDeep; fromXml then discards the whole result.
        while (!tooDeep) {
            char *key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            if (!child) {
                std::free(key);
                break;
            }
            const QString name = takeString(key);
            const QVariant item = fromNode(child, depth + 1, wide, tooDeep);
            // Items of an unsupported type come back invalid and are dropped together with their
            // key.
            if (item.isValid())
                map.insert(name, item);
        }
        std::free(iterator);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t index = 0; index < count && !tooDeep; ++index) {
            const QVariant item = fromNode(plist_array_get_item(node, index), depth + 1, wide, tooDeep);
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
        // Texts are consumed in visiting order; when they are not usable the text is empty, the
        // parse fails and libplist's 64-bit value is used. Example: "18446744073709551615" parses
        // above the qlonglong maximum and is returned unsigned, while "42" is returned as
        // qlonglong 42.
        const QByteArray text = wide.usable ? wide.texts.value(wide.next++) : QByteArray();
        bool unsignedText = false;
        const qulonglong wideNumber = text.toULongLong(&unsignedText);
        if (unsignedText && wideNumber > qulonglong(std::numeric_limits<qlonglong>::max()))
            return wideNumber;
        return qlonglong(number);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return number;
    }
    case PLIST_DATE: {
        if (wide.usable) {
            // The written text keeps the full date range beyond libplist's 32-bit seconds;
            // libplist's value is used only when the text is unusable or does not parse.
            const QDateTime written =
                QDateTime::fromString(QString::fromLatin1(wide.texts.value(wide.next++)), Qt::ISODate);
            if (written.isValid())
                return written.toLocalTime();
        }
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Fallback: seconds since 2001 plus the microseconds truncated to milliseconds.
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
    // Empty input is refused, and the length must fit the uint32_t that plist_from_xml takes.
    if (xml.isEmpty() || xml.size() > std::numeric_limits<qint32>::max())
        return std::nullopt;
    // Refused before libplist builds the tree: it frees a tree recursively, and a deep enough one overflows
    // the stack. The `plist` element and the root value come on top of the value's own depth.
    if (!PropertyListScan::nestsWithin(xml, maxDepth + 2)) {
        qCWarning(plistLog) << "property list nested deeper than" << maxDepth << "levels refused";
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    if (!root)
        return std::nullopt;
    const Node owner(root);
    WideValues wide;
    wide.texts = integerAndDateTexts(xml);
    // When the counts differ, no text is used: every integer comes from libplist's 64-bit value
    // and every date from its 32-bit one.
    wide.usable = countWideNodes(root, 0) == wide.texts.size();
    bool tooDeep = false;
    // Depth counts from the root here, a second guard behind the scan's limit.
    QVariant value = fromNode(root, 0, wide, tooDeep);
    if (tooDeep) {
        qCWarning(plistLog) << "property list nested deeper than" << maxDepth << "levels refused";
        return std::nullopt;
    }
    // A root of an unsupported type gives an invalid value, so the result is nothing.
    if (!value.isValid())
        return std::nullopt;
    return value;
}

QVariantMap PropertyList::readableEntries(const QByteArray &xml)
{
    QVariantMap entries;
    const QList<PropertyListScan::Entry> found = PropertyListScan::dictionaryEntries(xml);
    for (const PropertyListScan::Entry &entry : found) {
        const std::optional<QVariant> one =
            fromXml(documentHeader() + "<dict>" + entry.key + entry.value + "</dict></plist>\n");
        if (!one || one->typeId() != QMetaType::QVariantMap || one->toMap().size() != 1)
            continue;
        const QVariantMap single = one->toMap();
        entries.insert(single.firstKey(), single.first());
    }
    return entries;
}

QByteArray PropertyList::toXml(const QVariant &value)
{
    QByteArray body;
    // A top-level value that cannot be written gives an empty array, which writeFile treats as
    // failure.
    if (!appendValue(body, value, 0))
        return QByteArray();
    return documentHeader() + body + "</plist>\n";
}

std::optional<QVariant> PropertyList::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads at most one byte past the limit, enough to tell that a file is too large without
    // reading all of it.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes) {
        qCWarning(plistLog) << "property list larger than" << maxFileBytes << "bytes refused:" << path;
        return std::nullopt;
    }
    return fromXml(bytes);
}

bool PropertyList::writeFile(const QString &path, const QVariant &value, QFileDevice::Permissions permissions)
{
    const QByteArray xml = toXml(value);
    if (xml.isEmpty())
        return false;
    if (!Paths::makePrivatePath(QFileInfo(path).absolutePath()))
        return false;
    // A temporary beside the file, renamed over it: the rename replaces a symbolic link itself rather than
    // writing through it (as QSaveFile would). An unfinished temporary is removed with the object.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    // Permissions are set before any byte is written, and fsync pushes the bytes to storage before
    // the rename makes them visible.
    if (!file.setPermissions(permissions) || file.write(xml) != xml.size() || !file.flush() ||
        ::fsync(file.handle()) != 0)
        return false;
    // The temporary lies beside the target, on the same file system, so the POSIX rename replaces
    // the target in one step.
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    // Auto-removal is turned off only after a successful rename; on any earlier return the
    // QTemporaryFile destructor removes the temporary.
    file.setAutoRemove(false);
    return true;
}

} // namespace velunto::foundation

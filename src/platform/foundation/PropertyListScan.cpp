/*
 * Scans the raw bytes of an XML property list without building a tree. readTag sorts the markup at
 * a '<' into an opening, closing or empty element tag, other markup (comment, CDATA, processing
 * instruction, document type) or broken markup that runs off the end. walk steps from tag to tag,
 * keeps the element depth and hands each element tag to a callback until it answers false. The two
 * public scans are such callbacks: nestsWithin compares depths, and dictionaryEntries slices key
 * and value elements out of the first dict at depth 2. Text between tags is never read.
 */
#include "PropertyListScan.h"

namespace velunto::foundation {

namespace {

// Other marks markup that leaves the depth alone; Broken means its end was never found.
enum class TagKind { Open, Close, Empty, Other, Broken };

struct Tag
{
    TagKind kind = TagKind::Broken;
    qsizetype begin = 0; // at '<'
    qsizetype end = 0;   // just past the closing '>'
};

// Index just past the first `marker` at or after `from`, or -1. For "<!--x-->" searched from 4,
// "-->" is found at 5, giving 8.
qsizetype pastMarker(const QByteArray &xml, qsizetype from, const char *marker, qsizetype markerLength)
{
    const qsizetype found = xml.indexOf(QByteArrayView(marker, markerLength), from);
    return found < 0 ? -1 : found + markerLength;
}

// The markup starting at `at` (a '<').
Tag readTag(const QByteArray &xml, qsizetype at)
{
    Tag tag;
    tag.begin = at;
    const QByteArrayView rest = QByteArrayView(xml).sliced(at);
    qsizetype end = -1;
    if (rest.startsWith("<!--")) {
        end = pastMarker(xml, at + 4, "-->", 3);
        tag.kind = TagKind::Other;
    } else if (rest.startsWith("<![CDATA[")) {
        end = pastMarker(xml, at + 9, "]]>", 3);
        tag.kind = TagKind::Other;
    } else if (rest.startsWith("<?")) {
        end = pastMarker(xml, at + 2, "?>", 2);
        tag.kind = TagKind::Other;
    } else if (rest.startsWith("<!")) {
        // A document type, with its internal subset in brackets.
        const qsizetype close = xml.indexOf('>', at);
        const qsizetype bracket = xml.indexOf('[', at);
        // If a '[' comes before the first '>', the end is the first '>' after the next ']', so a
        // '>' inside the internal subset, as in "<!DOCTYPE p [<!ENTITY a '>'>]>", does not end it
        // early. Otherwise it is the first '>' from `at`.
        end = bracket >= 0 && (close < 0 || bracket < close) ? pastMarker(xml, bracket, "]", 1) : at;
        end = end < 0 ? -1 : xml.indexOf('>', end);
        end = end < 0 ? -1 : end + 1;
        tag.kind = TagKind::Other;
    } else {
        // An element's tag; a quoted attribute value may hold '>'.
        char quote = 0;
        // A '>' inside a quoted attribute value does not end the tag.
        for (qsizetype index = at + 1; index < xml.size(); ++index) {
            const char byte = xml.at(index);
            if (quote) {
                if (byte == quote)
                    quote = 0;
            } else if (byte == '"' || byte == '\'') {
                quote = byte;
            } else if (byte == '>') {
                end = index + 1;
                break;
            }
        }
        // Only when a '>' was found. The byte before it tells an empty element such as "<true/>".
        if (end > 0)
            tag.kind = rest.startsWith("</")    ? TagKind::Close
                       : xml.at(end - 2) == '/' ? TagKind::Empty
                                                : TagKind::Open;
    }
    // A broken tag spans to the end, and walk stops at it.
    if (end < 0)
        return Tag{TagKind::Broken, at, xml.size()};
    tag.end = end;
    return tag;
}

QByteArrayView nameOf(const QByteArray &xml, const Tag &tag)
{
    // The name runs from after "<" or "</" to the first blank, '/' or '>': "<true/>" gives "true".
    qsizetype from = tag.begin + (tag.kind == TagKind::Close ? 2 : 1);
    qsizetype to = from;
    while (to < tag.end) {
        const char byte = xml.at(to);
        if (byte == '>' || byte == '/' || byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r')
            break;
        ++to;
    }
    return QByteArrayView(xml).sliced(from, to - from);
}

// Calls `visit(tag, depth)` for every tag in order, `depth` being the element's own depth (1: outermost),
// until it answers false or the markup breaks off.
template <typename Visit> void walk(const QByteArray &xml, Visit visit)
{
    int depth = 0;
    qsizetype at = xml.indexOf('<');
    while (at >= 0) {
        const Tag tag = readTag(xml, at);
        if (tag.kind == TagKind::Broken)
            return;
        bool goOn = true;
        switch (tag.kind) {
        case TagKind::Open:
            // Open counts before visiting and Close after, so both tags of one element report the
            // same depth. "<plist><dict></dict></plist>" gives 1, 2, 2, 1; an empty element
            // reports one deeper without changing the count.
            goOn = visit(tag, ++depth);
            break;
        case TagKind::Empty:
            goOn = visit(tag, depth + 1);
            break;
        case TagKind::Close:
            goOn = visit(tag, depth--);
            break;
        default:
            break;
        }
        if (!goOn)
            return;
        at = xml.indexOf('<', tag.end);
    }
}

} // namespace

bool PropertyListScan::nestsWithin(const QByteArray &xml, int maxDepth)
{
    bool within = true;
    walk(xml, [&](const Tag &, int depth) {
        // Records the result of the last tag visited. With no element tags it stays true.
        within = depth <= maxDepth;
        return within;
    });
    return within;
}

QList<PropertyListScan::Entry> PropertyListScan::dictionaryEntries(const QByteArray &xml)
{
    QList<Entry> entries;
    bool inDictionary = false;
    bool done = false;
    Entry entry;
    qsizetype keyBegin = -1;
    qsizetype valueBegin = -1;
    walk(xml, [&](const Tag &tag, int depth) {
        const QByteArrayView name = nameOf(xml, tag);
        if (depth == 2) {
            // Only the first dict at depth 2 starts the scan. Its closing tag sets done, and the
            // false returned ends the walk.
            if (tag.kind == TagKind::Open && name == "dict")
                inDictionary = !done;
            else if (tag.kind == TagKind::Close && inDictionary)
                done = true;
            if (!inDictionary || done)
                return !done;
        }
        // Only the dictionary's direct children count. The inner tags of an array or dict value
        // pass through without moving the start positions.
        if (!inDictionary || depth != 3)
            return true;
        const bool isKey = name == "key";
        if (tag.kind == TagKind::Open) {
            (isKey ? keyBegin : valueBegin) = tag.begin;
        } else if (tag.kind == TagKind::Empty) {
            // An empty value such as "<false/>" completes a pending key; an empty "<key/>" is
            // ignored.
            if (!isKey && !entry.key.isEmpty()) {
                entry.value = xml.sliced(tag.begin, tag.end - tag.begin);
                entries.append(std::exchange(entry, {}));
            }
        } else if (tag.kind == TagKind::Close) {
            if (isKey && keyBegin >= 0) {
                // The whole key element, tags included, becomes the pending entry, replacing a key
                // that never got a value.
                entry = Entry{xml.sliced(keyBegin, tag.end - keyBegin), {}};
            } else if (!isKey && valueBegin >= 0 && !entry.key.isEmpty()) {
                entry.value = xml.sliced(valueBegin, tag.end - valueBegin);
                // std::exchange clears the pending entry, so a value with no key before it is
                // dropped.
                entries.append(std::exchange(entry, {}));
            }
            keyBegin = valueBegin = -1;
        }
        return true;
    });
    return entries;
}

} // namespace velunto::foundation

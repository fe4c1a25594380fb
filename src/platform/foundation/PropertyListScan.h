#pragma once

#include <QByteArray>
#include <QList>

namespace velunto::foundation {

// A cheap look at an XML property list's markup before a parser builds its tree: how deeply its elements
// nest, and where the entries of a top-level dictionary lie. Comments, processing instructions, CDATA and
// the document type are stepped over; the markup is not otherwise checked (the parser does that).
class PropertyListScan
{
public:
    // Whether no element of `xml` lies more than `maxDepth` elements deep (the outermost element is at
    // depth 1). Stops at the first element too deep, so a hostile document costs one pass at most.
    static bool nestsWithin(const QByteArray &xml, int maxDepth);

    struct Entry
    {
        QByteArray key;   // the key's element, "<key>...</key>", as written
        QByteArray value; // the value's element, as written
    };
    // The entries of the dictionary directly inside the `plist` element, in document order; empty when the
    // document has no such dictionary. An entry whose value is cut off or missing is left out.
    static QList<Entry> dictionaryEntries(const QByteArray &xml);
};

} // namespace velunto::foundation

#pragma once

#include <QFont>
#include <QString>

namespace velunto::ui {

// The fonts of the app. Every face maps onto Noto Sans CJK SC (every label carries Chinese text); sizes are
// in points and 1 point is 1 logical pixel.
class Font
{
public:
    static constexpr qreal kDefaultSize = 17;

    static QFont systemFont(qreal size);
    static QFont boldSystemFont(qreal size);
    // A face by its name, e.g. "HelveticaNeue-Bold" or "STHeitiSC-Light": the weight and slant come from
    // the suffix of the name, the family is always ours.
    static QFont fontWithName(const QString &name, qreal size);

private:
    static QFont make(qreal size, QFont::Weight weight, bool italic);
};

} // namespace velunto::ui

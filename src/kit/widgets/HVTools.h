#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <optional>

namespace velunto::kit {

class HVTools
{
public:
    // The size `text` needs within `contentSize`, lines broken between words (no font: the system font of
    // 15 points).
    static QSizeF getLabelWidthWithText(const QString &text, const std::optional<QFont> &font,
                                        const QSizeF &contentSize);
};

} // namespace velunto::kit

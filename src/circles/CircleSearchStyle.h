#pragma once

#include <QtGlobal>

namespace velunto::kit {
class KQBaseViewContrller;
}
namespace velunto::ui {
class SearchBar;
}

namespace velunto::circles {

// What the search screens share.
class CircleSearchStyle
{
public:
    // The search bar of a search screen, in its bar band from `x` to `x + width`: the placeholder
    // "请输入你感兴趣的圈子......", the cancel button in white, no background of its own.
    static ui::SearchBar *addSearchBar(kit::KQBaseViewContrller *screen, qreal x, qreal width);
};

} // namespace velunto::circles

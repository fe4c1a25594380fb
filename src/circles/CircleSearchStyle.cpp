/*
 * Builds the search bar shared by both search screens and adds it to the screen's navigation view.
 */
#include "CircleSearchStyle.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/SearchBar.h"

namespace velunto::circles {

ui::SearchBar *CircleSearchStyle::addSearchBar(kit::KQBaseViewContrller *screen, qreal x, qreal width)
{
    auto *bar =
        new ui::SearchBar(QRectF(x, ui::Application::statusBarHeight() + 4.5, width, 35), screen->nvView());
    bar->setObjectName(QStringLiteral("searchBar"));
    bar->setPlaceholder(QStringLiteral("请输入你感兴趣的圈子......"));
    bar->setShowsCancelButton(true);
    bar->setCancelTitleColor(Qt::white);
    return bar;
}

} // namespace velunto::circles

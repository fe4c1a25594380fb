#pragma once

namespace velunto::ui {

class SearchBar;

// What a search bar tells its owner. Every method is optional.
class SearchBarDelegate
{
public:
    virtual ~SearchBarDelegate() = default;
    // Return was pressed in the field.
    virtual void searchBarSearchButtonClicked(SearchBar *searchBar) { (void)searchBar; }
    virtual void searchBarCancelButtonClicked(SearchBar *searchBar) { (void)searchBar; }
};

} // namespace velunto::ui

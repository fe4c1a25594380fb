/*
 * Builds a discover-menu row by value in one call, setting all four fields from the arguments;
 * empty strings are stored as given.
 */
#include "FindItemModel.h"

namespace velunto::tasks {

FindItemModel FindItemModel::initWithTitle(const QString &title, const QString &iconStr,
                                           const QString &imgStr, bool isLastOne)
{
    FindItemModel model;
    model.setTitle(title);
    model.setIconStr(iconStr);
    model.setImageStr(imgStr);
    model.setIsLast(isLastOne);
    return model;
}

} // namespace velunto::tasks

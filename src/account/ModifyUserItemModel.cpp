/*
 * Builds a row from its fixed parts; the shown, accepted and pending values and the picture start
 * empty.
 */
#include "ModifyUserItemModel.h"

namespace velunto::account {

ModifyUserItemModel::ModifyUserItemModel(const QString &aTitle, const QString &aShowKey,
                                         const QString &aPostKey, int aStyle, qreal aCellHeight,
                                         bool aIsLastOne)
    : title(aTitle), style(aStyle), cellHeight(aCellHeight), postKey(aPostKey), showKey(aShowKey),
      isLastOne(aIsLastOne)
{
}

} // namespace velunto::account

/*
 * Shows at most one toast: kit's own failure toast first, otherwise the server text when the reply
 * brought no readable value.
 */
#include "UserCentreResult.h"

#include "kit/KQToastView.h"

namespace velunto::usercentre {

bool toastUserCentreFailure(const kit::ApiReply &reply, bool accepted, const kit::ApiFailureTexts &texts)
{
    if (kit::toastApiFailure(reply, texts))
        return true;
    if (accepted)
        return false;
    kit::KQToastView::showText(texts.server);
    return true;
}

} // namespace velunto::usercentre

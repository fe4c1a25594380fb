/*
 * Builds on toastApiFailure() by also toasting an accepted reply whose data could not be read.
 */
#include "ApiResult.h"

#include "kit/widgets/KQToastView.h"

namespace velunto::kit {

bool toastApiResultFailure(const ApiReply &reply, bool readable, const ApiFailureTexts &texts)
{
    if (toastApiFailure(reply, texts))
        return true;
    // Reached only when toastApiFailure() returned false, meaning the status is true; readable
    // data then means no failure.
    if (readable)
        return false;
    // An accepted envelope whose data did not parse, e.g. status true but an unreadable `data`,
    // shows the server text.
    KQToastView::showText(texts.server);
    return true;
}

} // namespace velunto::kit

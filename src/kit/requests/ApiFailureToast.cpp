#include "ApiFailureToast.h"

#include "ApiReply.h"
#include "kit/widgets/KQToastView.h"

namespace velunto::kit {

bool toastApiFailure(const ApiReply &reply, const ApiFailureTexts &texts)
{
    // Nothing went wrong that the user could mend: the screen shows its signed-out state.
    if (reply.isNotSent())
        return true;
    if (reply.isNetworkFailure()) {
        KQToastView::showText(texts.network);
        return true;
    }
    if (reply.isStatusTrue())
        return false;
    const QString message = reply.errMessage();
    KQToastView::showText(message.isEmpty() || !reply.isAnswered() ? texts.server : message);
    return true;
}

} // namespace velunto::kit

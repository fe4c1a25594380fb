#pragma once

#include "kit/ApiFailureToast.h"
#include "kit/ApiReply.h"

#include <optional>
#include <utility>

namespace velunto::usercentre {

// Shows the failure toast of a user-centre request: kit::toastApiFailure, and `texts.server` for a reply the
// server accepted whose data could not be read. Returns whether it showed one.
bool toastUserCentreFailure(const kit::ApiReply &reply, bool accepted, const kit::ApiFailureTexts &texts);

// What a user-centre request ended with: the reply as it came, and what an accepted reply brought.
template <typename T> struct UserCentreResult
{
    kit::ApiReply reply;
    // Set when the envelope's `status` is true and its data reads as a T; nothing otherwise.
    std::optional<T> value;

    // The server answered with an envelope (a JSON object) whose `status` is not true.
    bool isRefusal() const
    {
        return reply.isAnswered() && reply.body().typeId() == QMetaType::QVariantMap && !reply.isStatusTrue();
    }
    // The toast for anything but an accepted reply with readable data; whether one was shown.
    bool toastFailure(const kit::ApiFailureTexts &texts = {}) const
    {
        return toastUserCentreFailure(reply, value.has_value(), texts);
    }

    // The result of `reply`: `read` runs on an accepted reply and tells what its data holds.
    template <typename Read> static UserCentreResult of(const kit::ApiReply &reply, Read read)
    {
        UserCentreResult result{reply, std::nullopt};
        if (reply.isAnswered() && reply.isStatusTrue())
            result.value = read(reply);
        return result;
    }
};

} // namespace velunto::usercentre

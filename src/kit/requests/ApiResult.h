#pragma once

#include "ApiFailureToast.h"
#include "ApiReply.h"

#include <optional>
#include <utility>
#include <variant>

namespace velunto::kit {

// Shows the failure toast of a request: kit::toastApiFailure, and `texts.server` for a reply the server
// accepted whose data could not be read. Returns whether it showed one.
bool toastApiResultFailure(const ApiReply &reply, bool readable, const ApiFailureTexts &texts);

// What a request ended with: the reply as it came, and what an accepted reply brought.
template <typename T> struct ApiResult
{
    ApiReply reply;
    // Set when the envelope's `status` is true and its data reads as a T; nothing otherwise.
    std::optional<T> value;

    // The server answered with an envelope (a JSON object) whose `status` is not true.
    bool isRefusal() const
    {
        return reply.isAnswered() && reply.body().typeId() == QMetaType::QVariantMap && !reply.isStatusTrue();
    }
    // The toast for anything but an accepted reply with readable data; whether one was shown.
    bool toastFailure(const ApiFailureTexts &texts = {}) const
    {
        return toastApiResultFailure(reply, value.has_value(), texts);
    }

    // The result of `reply`: `read` runs on an accepted reply and tells what its data holds (a T, or an
    // optional T that is empty when the data does not read as one).
    template <typename Read> static ApiResult of(const ApiReply &reply, Read read)
    {
        ApiResult result{reply, std::nullopt};
        if (reply.isAnswered() && reply.isStatusTrue())
            result.value = read(reply);
        return result;
    }
    // The result of a reply that has no envelope: `read` runs on any answered reply.
    template <typename Read> static ApiResult ofAnswer(const ApiReply &reply, Read read)
    {
        ApiResult result{reply, std::nullopt};
        if (reply.isAnswered())
            result.value = read(reply);
        return result;
    }
};

// A request whose accepted reply brings nothing to read: `value` is set when the server said yes.
using ApiOutcome = ApiResult<std::monostate>;

// The outcome of `reply`: accepted when it was answered with `status` true.
inline ApiOutcome apiOutcomeOf(const ApiReply &reply)
{
    return ApiOutcome::of(reply, [](const ApiReply &) { return std::monostate(); });
}

} // namespace velunto::kit

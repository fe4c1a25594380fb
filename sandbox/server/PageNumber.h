#pragma once

#include "server/ApiReply.h"

#include <QString>

#include <optional>

namespace velunto::sandbox {

class ApiRequest;

// The page a paged path is asked for: a whole number from 1 to kMaxPage written without sign or leading
// zeros, so an offset of (page - 1) × size stays far inside its range. Every paged path reads its page here.
class PageNumber
{
public:
    static constexpr int kMaxPage = 10000;

    static std::optional<int> parse(const QString &text);
    // The request's field of that name (a form field, else a query item).
    static std::optional<int> read(const ApiRequest &request, const QString &field = QStringLiteral("page"));
    static qint64 offset(int page, int pageSize) { return qint64(page - 1) * pageSize; }
    static ApiReply refusal();
};

} // namespace velunto::sandbox

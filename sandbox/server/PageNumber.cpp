/*
 * Validates the page number of paged requests and builds the refusal answered for a bad one.
 */
#include "server/PageNumber.h"

#include "server/ApiRequest.h"

#include <QRegularExpression>

namespace velunto::sandbox {

std::optional<int> PageNumber::parse(const QString &text)
{
    // Accepts 1 to 99999 with no sign or leading zero: "0", "01", "+2" and "" all fail.
    static const QRegularExpression wholeNumber(QStringLiteral("^[1-9][0-9]{0,4}$"));
    if (!wholeNumber.match(text).hasMatch())
        return std::nullopt;
    const int page = text.toInt();
    // Then anything above kMaxPage, e.g. 20000, is refused.
    if (page > kMaxPage)
        return std::nullopt;
    return page;
}

std::optional<int> PageNumber::read(const ApiRequest &request, const QString &field)
{
    return parse(request.field(field));
}

ApiReply PageNumber::refusal()
{
    return ApiReply::refusal(QStringLiteral("页码无效"));
}

} // namespace velunto::sandbox

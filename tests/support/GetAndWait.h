#pragma once

#include "platform/net/HttpClient.h"

#include <QString>
#include <QTest>

#include <optional>

namespace velunto::testing {

// Sends a GET through `client` and waits for its result: nothing when none came within ten seconds.
inline std::optional<net::HttpResult> getAndWait(net::HttpClient &client, const QString &url)
{
    std::optional<net::HttpResult> result;
    client.get(url, nullptr, [&](const net::HttpResult &r) { result = r; });
    static_cast<void>(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    return result;
}

} // namespace velunto::testing

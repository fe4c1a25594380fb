#pragma once

#include <QSet>
#include <QString>

namespace velunto::kit {
class KQBaseViewContrller;
}

namespace velunto::circles {

// "关注": follows a circle for the signed-in user through a screen's own request tool. Signed out, the
// login screen comes up instead (the request would carry no token, or the last user's). A refusal shows
// the server's message and a failure "网络连接失败"; success changes nothing on the screen.
class CircleFocusRequest
{
public:
    // `running` holds the circles whose request is on its way (kept by the screen); a tap on one of them
    // is ignored.
    static void guanZhu(kit::KQBaseViewContrller *screen, QSet<QString> &running, const QString &circleId);
};

} // namespace velunto::circles

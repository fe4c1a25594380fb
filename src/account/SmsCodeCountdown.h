#pragma once

#include "platform/ui/views/Button.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace velunto::foundation {
class Timer;
}

namespace velunto::kit {
class ApiReply;
}

namespace velunto::account {

// The wait after an SMS code was sent: 120 ticks of one second on the code button. The button keeps its
// title "获取验证码" until the first tick, then shows the seconds left (119 down to 1, the number
// alone), and gets its title back on the tick that reaches 0. The timer belongs to this object, which
// belongs to its screen: it never fires once the screen is gone.
class SmsCodeCountdown : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeconds = 120;
    static constexpr int kTickMs = 1000;

    SmsCodeCountdown(ui::Button *button, QObject *parent);

    static QString idleTitle();

    // Starts from 120, stopping a countdown still running.
    void start();
    // Stops it and gives the button its title back.
    void stop();
    // Whether the code button may ask for a code for `phone`: not while the countdown runs, nor (told with
    // `wrongPhone`) for a number of other than 11 characters.
    bool mayRequestCode(const QString &phone, const QString &wrongPhone) const;
    // Takes the answer to the code request: the failure toast, or "验证码发送成功请查收" and the countdown
    // started (`restart`: over one still running). Returns whether the code was sent.
    bool codeReplied(const kit::ApiReply &reply, bool restart);
    bool isCounting() const { return m_timer != nullptr; }
    // The seconds left; 0 when none runs.
    int secondsLeft() const { return m_secondsLeft; }

private:
    void tick();

    QPointer<ui::Button> m_button;
    foundation::Timer *m_timer = nullptr;
    int m_secondsLeft = 0;
};

} // namespace velunto::account

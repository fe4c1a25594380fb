/*
 * The countdown runs on a repeating one-second timer that this object owns. start replaces any
 * running timer. Each tick lowers m_secondsLeft and puts the number on the button, and stop
 * deletes the timer and restores the idle title. isCounting is simply whether a timer exists.
 */
#include "SmsCodeCountdown.h"

#include "kit/requests/ApiFailureToast.h"
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/Button.h"

namespace velunto::account {

SmsCodeCountdown::SmsCodeCountdown(ui::Button *button, QObject *parent) : QObject(parent), m_button(button) {}

QString SmsCodeCountdown::idleTitle()
{
    return QStringLiteral("获取验证码");
}

void SmsCodeCountdown::start()
{
    // Stopping first ensures an earlier timer never ticks alongside the new one.
    stop();
    m_secondsLeft = kSeconds;
    m_timer = new foundation::Timer(this);
    m_timer->setInterval(kTickMs);
    m_timer->setRepeating(true);
    m_timer->setCallback([this] { tick(); });
    m_timer->start();
}

bool SmsCodeCountdown::mayRequestCode(const QString &phone, const QString &wrongPhone) const
{
    if (isCounting())
        return false;
    if (phone.size() != 11) {
        kit::KQToastView::showText(wrongPhone);
        return false;
    }
    return true;
}

bool SmsCodeCountdown::codeReplied(const kit::ApiReply &reply, bool restart)
{
    if (kit::toastApiFailure(reply))
        return false;
    kit::KQToastView::showText(QStringLiteral("验证码发送成功请查收"));
    // Without restart, a countdown already running carries on from where it is.
    if (restart || !isCounting())
        start();
    return true;
}

void SmsCodeCountdown::stop()
{
    if (m_timer) {
        m_timer->stop();
        // deleteLater is used because stop can be reached from tick, inside the timer's own
        // callback.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_secondsLeft = 0;
    if (m_button)
        m_button->setTitle(idleTitle());
}

void SmsCodeCountdown::tick()
{
    const int before = m_secondsLeft;
    --m_secondsLeft;
    // When before is 2, the button shows 1. When before is 1, the count reaches 0 and stop
    // restores the title.
    if (before > 1) {
        if (m_button)
            m_button->setTitle(QString::number(m_secondsLeft));
        return;
    }
    stop();
}

} // namespace velunto::account

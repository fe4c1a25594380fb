#include "RegistrationLogin.h"

#include "AccountApi.h"
#include "LoginExchange.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>

namespace velunto::account {

RegistrationLogin::RegistrationLogin(QObject *parent) : QObject(parent) {}

RegistrationLogin *RegistrationLogin::start(const QString &phone, const QString &password)
{
    signOutEarlierUser();
    auto *login = new RegistrationLogin(QCoreApplication::instance());
    login->m_exchange = new LoginExchange(LoginExchange::NullValues::Skip, login);
    login->m_exchange->start(
        phone, password,
        [login](LoginExchange::Outcome outcome, const QString &message, const QVariantMap &tokenReply) {
            if (outcome == LoginExchange::Outcome::Stored) {
                login->m_accessToken = foundation::stringValue(tokenReply, kit::keys::kAccessToken);
                if (login->m_answers)
                    login->postAnswers();
                return;
            }
            if (outcome != LoginExchange::Outcome::Failed)
                kit::KQToastView::showText(message);
            // Answers waiting for this login are dropped with it.
            login->deleteLater();
        });
    return login;
}

void RegistrationLogin::signOutEarlierUser()
{
    auto &defaults = foundation::UserDefaults::standard();
    for (const QString &key :
         {kit::keys::kAccessToken, kit::keys::kUsername, kit::keys::kPassword, kit::keys::kAlias,
          kit::keys::kNickName, kit::keys::kAvatar, kit::keys::kId, kit::keys::kQiniuToken})
        defaults.removeObjectForKey(key);
    defaults.synchronize();
    kit::KQUser::share()->setIsLogin(false);
    kit::KQUser::share()->setLogoImg(QImage());
}

void RegistrationLogin::submitAnswers(const QVariantMap &answers)
{
    m_answers = answers;
    if (isStored())
        postAnswers();
}

void RegistrationLogin::postAnswers()
{
    ++m_answerTries;
    // A reply that came is the end (its content is not read); answers whose request failed on the way are
    // sent again, a few times, so that a dropped connection does not lose them.
    AccountApi::submitAnswers(*m_answers, m_accessToken, *this, [this](const StatusReply &sent) {
        if (AccountApi::isLostOnTheWay(sent.reply) && m_answerTries < kAnswerTries)
            postAnswers();
        else
            deleteLater();
    });
}

} // namespace velunto::account

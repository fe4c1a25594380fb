#include "RegistrationLogin.h"

#include "LoginExchange.h"
#include "kit/ConfigKeys.h"
#include "kit/DefaultsKeys.h"
#include "kit/DownLoadTools.h"
#include "kit/KQToastView.h"
#include "kit/KQUser.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpResult.h"

#include <QCoreApplication>
#include <QPointer>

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
    QVariantMap form = *m_answers;
    form.insert(kit::keys::kAccessToken, m_accessToken);
    ++m_answerTries;
    // A reply that came is the end (its content is not read); answers whose request failed on the way are
    // sent again, a few times, so that a dropped connection does not lose them.
    QPointer<RegistrationLogin> self(this);
    kit::DownLoadTools::share()->postJsonDataWithUrlStr(
        kit::setting(kit::config::kApiBase) + QStringLiteral("/User/Perfect?"), form,
        [self](quint64, const QVariant &) { self->deleteLater(); },
        [self](quint64, const net::HttpResult &result) {
            const bool onTheWay = result.error == net::HttpError::Transport ||
                                  result.error == net::HttpError::Timeout ||
                                  result.error == net::HttpError::MalformedJson || result.statusCode >= 500;
            if (onTheWay && self->m_answerTries < kAnswerTries)
                self->postAnswers();
            else
                self->deleteLater();
        },
        *this);
}

} // namespace velunto::account

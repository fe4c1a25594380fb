#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace velunto::account {

class LoginExchange;

// The login that follows a registration, run without a screen, and the new user's questionnaire answers
// that wait for its token. It outlives the registration screen and ends itself once the answers are sent
// or the login has failed. The answers go out only with the token of this login, never with one stored
// before it.
class RegistrationLogin : public QObject
{
    Q_OBJECT
public:
    // Signs the earlier user out and logs `phone` in (null values of the token reply skipped). A refused
    // login and a token reply without a token are told in a toast; a failed request says nothing.
    static RegistrationLogin *start(const QString &phone, const QString &password);

    // Removes what a stored login left: the login keys, the password marker, the signed-in flag and the
    // avatar picked since launch.
    static void signOutEarlierUser();

    // Posts `answers` as a profile update with this login's token: at once when it is stored, as soon as
    // it is otherwise. The reply is not read; a request that fails on the way (no reply, a server error, a
    // body that is not JSON) is sent again, kAnswerTries times in all.
    void submitAnswers(const QVariantMap &answers);

    bool isStored() const { return !m_accessToken.isEmpty(); }

    static constexpr int kAnswerTries = 3;

private:
    explicit RegistrationLogin(QObject *parent);
    void postAnswers();

    LoginExchange *m_exchange = nullptr;
    QString m_accessToken;
    std::optional<QVariantMap> m_answers;
    int m_answerTries = 0;
};

} // namespace velunto::account

#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace velunto::kit {
template <typename T> struct ApiResult;
}

namespace velunto::account {

// The two-step login. The phone and password go to the secure login, whose one-time code is exchanged
// for the token reply: a flat object stored key by key in user
// defaults. Then the push tags are registered with the stored alias, `myName` and the `password` marker
// are stored and the user is signed in. Both requests run on the shared request tool; their replies reach
// this object only while it lives.
class LoginExchange : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Stored,       // the login is stored and the user signed in
        Refused,      // the login was refused, or its reply was unreadable
        TokenMissing, // the token reply held no access token: nothing stored
        Failed,       // a request failed
    };
    // What a null value of the token reply does to the key it names.
    enum class NullValues { Remove, Skip };
    // `message` is what to tell the user of an outcome other than Stored.
    using Completion =
        std::function<void(Outcome outcome, const QString &message, const QVariantMap &tokenReply)>;

    explicit LoginExchange(NullValues nullValues = NullValues::Remove, QObject *parent = nullptr);

    // Runs the exchange for the texts as given; `completion` runs once at its end.
    void start(const QString &phone, const QString &password, Completion completion);
    bool isRunning() const { return m_running; }
    // Forgets a running exchange: its replies change nothing and its completion never runs.
    void cancel();

    // Whether a login or token request is in flight on the shared request tool, whoever sent it.
    static bool isInFlight();
    // The upload token from the form in which the server sends it: the text reversed, then its first 8
    // characters moved to the end. Empty for a text of 8 characters or fewer.
    static QString restoreUploadToken(const QString &scrambled);
    // Stores every key of `tokenReply` but `tag`: `qiniuToken` restored (removed when it is no usable
    // text), a null value handled by `nullValues`, any other value as it is.
    static void storeTokenReply(const QVariantMap &tokenReply, NullValues nullValues);

private:
    void loginReplied(const kit::ApiResult<QString> &login);
    void tokenReplied(const QVariantMap &tokenReply);
    void finish(Outcome outcome, const QString &message, const QVariantMap &tokenReply = {});

    NullValues m_nullValues;
    QString m_phone;
    QString m_password;
    Completion m_completion;
    bool m_running = false;
    // Counts the runs, so that the replies of a cancelled one are told apart.
    quint64 m_run = 0;
};

} // namespace velunto::account

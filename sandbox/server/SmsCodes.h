#pragma once

#include <QString>

#include <optional>

namespace velunto::sandbox {

class Database;

// SMS verification codes: six digits, tied to a phone number and a purpose, valid for ten minutes and
// for a few attempts. Nothing is really sent: the code goes to the console and the request log, never
// into a reply. A phone gets a new code at most once a minute and a few times an hour.
class SmsCodes
{
public:
    static constexpr qint64 kLifetime = 10 * 60;
    static constexpr int kMaxAttempts = 5;
    static constexpr qint64 kResendInterval = 60;
    static constexpr qint64 kHour = 60 * 60;
    static constexpr int kMaxPerHour = 5;

    enum class Check {
        Accepted,
        NotAsked,
        Wrong,
        Expired,
        Used,
        TooManyAttempts,
    };

    // A new code, or why the phone gets none now.
    struct Issued
    {
        QString code;
        QString refusal;
    };

    explicit SmsCodes(Database &db);

    Issued issue(const QString &phone, const QString &purpose);
    // Accepted when code is the latest code for phone and purpose, unused and unexpired; that uses it up.
    // A wrong code counts against the latest one.
    Check verify(const QString &phone, const QString &purpose, const QString &code);
    // The message a refused check answers.
    static QString refusalText(Check check);
    std::optional<QString> latest(const QString &phone);

private:
    // Why the phone may not have a new code now, or an empty text.
    QString resendRefusal(const QString &phone, qint64 now);

    Database &m_db;
};

} // namespace velunto::sandbox

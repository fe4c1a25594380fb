#pragma once

#include <QString>

#include <optional>

namespace velunto::sandbox {

class Database;

// SMS verification codes: six digits, tied to a phone number and a purpose, valid for ten minutes and
// for a few attempts. Nothing is really sent: the code goes to the console and the request log.
class SmsCodes
{
public:
    static constexpr qint64 kLifetime = 10 * 60;
    static constexpr int kMaxAttempts = 5;

    explicit SmsCodes(Database &db);

    QString issue(const QString &phone, const QString &purpose);
    // True when code is the latest unused, unexpired code for phone and purpose; a match uses it up.
    bool verify(const QString &phone, const QString &purpose, const QString &code);
    std::optional<QString> latest(const QString &phone);

private:
    Database &m_db;
};

} // namespace velunto::sandbox

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace velunto::foundation {

// The app's settings: flat keys (api_base, secure_api_base, cdn_base, upload_url, push_url, ca_file,
// client_id, client_secret, share_app_key, analytics_app_key, official_site). Each layer overrides the ones
// before it:
//   1. the defaults file (INI: "key=value" lines, ';' or '#' comments, [sections] ignored),
//   2. the file given with --config FILE,
//   3. environment variables VELUNTO_<KEY> (e.g. VELUNTO_API_BASE),
//   4. command-line options --key-with-dashes VALUE or --key-with-dashes=VALUE (e.g. --api-base).
// Options that name no setting are left alone for whoever else reads the command line. Values (secrets
// among them) are never logged.
class Config
{
public:
    static Config &shared();

    // Replaces every value with what the layers give. `arguments` as from QCoreApplication::arguments()
    // (the first one, the program, is skipped).
    void load(const QString &defaultsFile, const QStringList &arguments);

    QString value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    void setValue(const QString &key, const QString &value) { m_values.insert(key, value); }

    // The keys every installation has, whether or not a file names them.
    static const QStringList &knownKeys();

private:
    void readFile(const QString &path);

    QHash<QString, QString> m_values;
};

} // namespace velunto::foundation

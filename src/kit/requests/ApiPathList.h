#pragma once

#include <QString>
#include <QStringList>

namespace velunto::kit {

// The paths a request module sends, listed where each is defined:
//     ApiPathList kSomePaths;
//     const QString kListPath = kSomePaths.add(QStringLiteral("/Some/List?"));
// and the module's paths() answers kSomePaths.paths(). Define the list before the paths it holds.
class ApiPathList
{
public:
    // Lists `path` and answers it.
    QString add(const QString &path)
    {
        m_paths << path;
        return path;
    }
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
};

} // namespace velunto::kit

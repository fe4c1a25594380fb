#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace velunto::circles {

// Stores one picture on the object store under its key; `done` runs once on the main thread with
// whether it was stored, and never after `context` is gone.
class WriteTopicUploader
{
public:
    virtual ~WriteTopicUploader() = default;
    virtual void upload(const QByteArray &bytes, const QString &key, const QString &token, QObject *context,
                        std::function<void(bool stored)> done) = 0;
};

} // namespace velunto::circles

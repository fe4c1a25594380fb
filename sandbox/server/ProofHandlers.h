#pragma once

#include "server/HandlerGroup.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace velunto::sandbox {

class ApiRequest;
class Database;
class TokenStore;
struct ApiReply;

// What a user hands in for a step: the proof of an "upload_image" step (its texts and the keys of pictures
// already in the object store), the report of a made share, and the page a share step shares.
class ProofHandlers : public HandlerGroup
{
public:
    ProofHandlers(Database &db, TokenStore &tokens);
    void registerRoutes(Router &router) override;

private:
    ApiReply uploadImageAndText(const ApiRequest &request);
    ApiReply share(const ApiRequest &request);
    ApiReply sharePage(const ApiRequest &request);

    // The step's action and its step data, when the step exists.
    std::optional<std::pair<QString, QJsonObject>> step(qint64 stepId);

    Database &m_db;
    TokenStore &m_tokens;
};

} // namespace velunto::sandbox

#pragma once

#include "platform/ui/web/WebEngine.h"

#include <QPointer>

class QWebEngineProfile;

namespace velunto::ui {

// The web engine as the app uses it: one profile shared by every page, with the bridge scheme behind it.
class EngineBackend : public WebEngine
{
public:
    explicit EngineBackend(const Setup &setup);

    WebEngineContent *createContent(QWidget *parent, WebEngineContent::Events events) override;
    void clearCachesAndCookies() override;
    void start() override;

private:
    QWebEngineProfile *profile();

    Setup m_setup;
    QPointer<QWebEngineProfile> m_profile;
};

} // namespace velunto::ui

#pragma once

#include "platform/ui/web/WebEngine.h"

#include <QWebEngineView>

class QWebEngineLoadingInfo;
class QWebEngineProfile;

namespace velunto::ui {

class WebPage;

// A page of the web engine in its own view, telling the app what happens through its events.
class EngineWebContent : public QWebEngineView, public WebEngineContent
{
    Q_OBJECT
public:
    EngineWebContent(QWebEngineProfile *profile, QWidget *parent, Events events);
    ~EngineWebContent() override;

    QWidget *widget() override { return this; }
    void addDocumentScript(const QString &name, const QString &source) override;
    void load(const QUrl &url) override;
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    void setContent(const QByteArray &content, const QString &mimeType, const QUrl &baseUrl) override;
    void stop() override;
    QUrl url() const override;
    void runJavaScript(const QString &script, ScriptResult result) override;

private:
    void loadingChanged(const QWebEngineLoadingInfo &info);

    WebPage *m_page = nullptr;
    Events m_events;
};

} // namespace velunto::ui

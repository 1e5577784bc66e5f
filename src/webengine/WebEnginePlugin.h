#pragma once

#include "web/WebPage.h"

#include <QObject>
#include <QWebEnginePage>
#include <QWebEngineView>

class QWebEngineProfile;

// A page that asks its options before every navigation and opens no window.
class RuledWebEnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    RuledWebEnginePage(QWebEngineProfile* profile, const WebPageOptions& options, QObject* parent);

    // Dropped before the page goes, so nothing is asked of a caller being destroyed.
    void forgetRules() { m_accept = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    std::function<bool(const QUrl&, WebNavigation, bool)> m_accept;
};

// The view of one page, which owns the page and, unless it is shared, the profile.
class EngineWebPage final : public QWebEngineView, public WebPage {
    Q_OBJECT
public:
    EngineWebPage(QWidget* parent, const WebPageOptions& options);
    ~EngineWebPage() override;

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override { QWebEngineView::load(url); }
    void setHtml(const QString& html, const QUrl& base) override
    {
        QWebEngineView::setHtml(html, base);
    }
    void reload() override { QWebEngineView::reload(); }
    void stop() override { QWebEngineView::stop(); }
    void setZoomFactor(qreal factor) override { m_page->setZoomFactor(factor); }
    qreal zoomFactor() const override { return m_page->zoomFactor(); }
    void setPageVisible(bool visible) override { m_page->setVisible(visible); }
    bool isPageVisible() const override { return m_page->isVisible(); }

private:
    QWebEngineProfile* m_ownProfile = nullptr;
    RuledWebEnginePage* m_page = nullptr;
    std::function<void()> m_loadStarted;
    std::function<void(WebLoadResult, const QString&)> m_loadFinished;
};

// The module's entry: makes pages for the application.
class WebEnginePlugin final : public QObject, public WebEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VantobelWebEngine_iid)
    Q_INTERFACES(WebEngine)
public:
    WebEnginePlugin();

    WebPage* createPage(QWidget* parent, const WebPageOptions& options) override;
};

#pragma once

#include "look/SettingsWindow.h"

#include "web/WebPage.h"

#include <QString>
#include <QUrl>

#include <memory>

class QLabel;

// The guide's page: applies the window's navigation rules.
class GuidePage {
public:
    GuidePage(WebEngine& engine, QWidget* parent);

    WebPage* view() const { return m_view; }
    // Loads the page; only this load, and moves to its anchors, are let through.
    void loadGuide(const QString& html, const QUrl& base);
    // The document last handed to the view.
    const QString& html() const { return m_html; }
    // What a navigation request meets: true lets it through; a web link goes to the browser.
    bool acceptNavigation(const QUrl& url, WebNavigation type, bool isMainFrame);

private:
    WebPage* m_view = nullptr;
    bool m_pageLoadPending = false;
    QUrl m_document;
    QString m_html;
};

// The data-widget guide: the README of the Widgets folder rendered into one page with a
// sidebar of its sections, in a web view that runs no script and keeps nothing after it
// closes. Web links open in the browser; the page itself only moves between its own anchors.
// The web engine starts with this window, never before; without it the window says so.
class DataWidgetsGuideWindowController : public SettingsWindow {
    Q_OBJECT
public:
    // folder: the data widgets' folder, whose README is read first and which is the page's
    // base address.
    explicit DataWidgetsGuideWindowController(QString folder, QWidget* parent = nullptr);
    ~DataWidgetsGuideWindowController() override;

    // Reads the guide again and loads the page anew.
    void reload();

    // The view of the page; none without the web engine.
    QWidget* webView() const { return m_page ? m_page->view()->widget() : nullptr; }
    GuidePage* page() const { return m_page.get(); }
    // Says why there is no page, when there is none.
    QLabel* engineMissingLabel() const { return m_engineMissing; }

    // The folder's README, else the bundled one, else a short text that names where the
    // README was expected; a file that is missing, unreadable, not UTF-8 or empty is skipped.
    static QString loadMarkdown(const QString& folder,
                                const QString& bundled = QStringLiteral(":/Templates/README.md"));
    // The whole HTML document for a guide text; the footnote names the folder.
    static QString page(const QString& markdown, const QString& folder, bool dark = false);

    enum class Navigation { allow, openInBrowser, block };
    struct NavigationRequest {
        QUrl url;
        QUrl document; // the address of the page on show
        bool linkClick = false;
        bool mainFrame = true;
        bool pageLoad = false; // the load this window started itself
    };
    // Allowed: the window's own page load and moves to a "#" anchor of the page on show. Web
    // links go to the browser; everything else is refused.
    static Navigation decide(const NavigationRequest& request);

    // Whether the page on show is the dark one.
    bool showsDarkPage() const { return m_dark; }

protected:
    // A change of theme loads the page again in the new one.
    void changeEvent(QEvent* event) override;
    void appearanceChanged() override;

private:
    QString m_folder;
    bool m_dark = false;
    std::unique_ptr<GuidePage> m_page;
    QLabel* m_engineMissing = nullptr;
};

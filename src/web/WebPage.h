#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

// What a navigation request is, as the page's rules see it.
enum class WebNavigation {
    linkClicked,
    typed,
    formSubmitted,
    backForward,
    reload,
    redirect,
    other
};

// How a load that started ended.
enum class WebLoadResult { succeeded, failed, stopped };

// How a page is made. Whatever the options, a page opens no window, goes full screen for
// nobody, refuses every permission request and download, and hands no unknown scheme to the
// desktop.
struct WebPageOptions {
    // Empty: the page gets a private profile of its own that keeps nothing on disk. Otherwise
    // the folder of a persistent profile that keeps cookies, shared by every page naming it.
    QString storageFolder;
    QString storageName; // the persistent profile's name; empty uses the folder's name

    bool javascript = true;
    bool errorPage = true;              // the engine's own page for a failed load
    bool contextMenu = true;            // the engine's menu on a right click
    bool transparentBackground = false; // until a page paints, its parent shows through

    // Decides every navigation; a page without one goes wherever it is sent.
    std::function<bool(const QUrl& url, WebNavigation type, bool isMainFrame)> acceptNavigation;
    // Every load that starts finishes once: succeeded, failed (with the engine's reason) or
    // stopped. Neither is called once the page is being destroyed.
    std::function<void()> loadStarted;
    std::function<void(WebLoadResult result, const QString& error)> loadFinished;
};

// One web page in a view widget. It belongs to its widget and goes with it.
class WebPage {
public:
    virtual ~WebPage() = default;

    // The view, a child of the parent it was made under.
    virtual QWidget* widget() = 0;

    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& base) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    virtual qreal zoomFactor() const = 0;
    // A hidden page may throttle or discard its work; the view's own visibility does not
    // decide this.
    virtual void setPageVisible(bool visible) = 0;
    virtual bool isPageVisible() const = 0;
};

// The web engine, built as a module of its own so that a run without a web page never maps it.
class WebEngine {
public:
    virtual ~WebEngine() = default;

    // A new page in a view under the parent (which owns it).
    virtual WebPage* createPage(QWidget* parent, const WebPageOptions& options) = 0;
};

// Bumped with every change to the classes above, so that a module of another build is refused
// instead of called through the wrong table.
#define VantobelWebEngine_iid "org.vantobel.WebEngine/1"
Q_DECLARE_INTERFACE(WebEngine, VantobelWebEngine_iid)

#pragma once

#include "look/TileInteractive.h"
#include "look/TileView.h"
#include "model/WebConfig.h"
#include "tiles/PaintedText.h"
#include "web/WebPage.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AnimationVisibilityMonitor;
class ChromeButton;
class QLabel;
class QTimer;

// The clipping, rounded frame around a tile's web view. Clicks inside it are the page's.
class WebContainerView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit WebContainerView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// One web page inside a tile, optionally reloaded on a timer. A tile that remembers cookies
// shares one persistent profile with the other such tiles; any other tile gets a private
// profile of its own that keeps nothing. Permission requests and downloads are refused, and
// the page stays on the web: navigations go only to http and https. Without a usable address
// the tile invites the user to set one; without the web engine it says so.
class WebTile final : public TileView {
    Q_OBJECT
public:
    explicit WebTile(const WebConfig& config, QWidget* parent = nullptr);
    ~WebTile() override;

    // Run by the "Set URL" button.
    std::function<void()> onOpenSettings;

    const WebConfig& config() const { return m_config; }
    // Whether the tile has a web address to show (else it asks for one).
    bool isConfigured() const { return m_configured; }
    // Builds the page and starts loading it, once, when the tile has an address. The tile does
    // this itself when it first comes into sight; before that it has no page and the web
    // engine is not loaded for it.
    void loadPage();
    // The page and its view; none without an address, without the web engine, or before the
    // tile was first seen.
    WebPage* page() const { return m_page; }
    QWidget* webView() const;
    WebContainerView* container() const { return m_container; }
    // Runs only while the tile can be seen.
    QTimer* reloadTimer() const { return m_reloadTimer; }
    ChromeButton* configureButton() const { return m_configureButton; }
    QLabel* errorLabel() const { return m_errorLabel; }
    const PaintedText& messageLabel() const { return m_messageLabel; }
    const PaintedText& detailLabel() const { return m_detailLabel; }

    // The header's trailing text: the host without any "www.", or "Not configured".
    static QString hostText(const WebConfig& config);
    // Seconds between reloads: none below 1, else held to 30...3600.
    static std::optional<int> reloadInterval(qint64 reloadSeconds);
    static qreal pageZoom(double zoom);
    // The folder of the one persistent profile of the tiles that remember cookies.
    static QString persistentStorageFolder();
    // Navigations go only to http and https; frames may also hold the page's own about:,
    // data: and blob: documents.
    static bool acceptsNavigation(const QUrl& url, bool isMainFrame);

    struct PlaceholderLayout {
        QRectF message, detail, button;
    };
    PlaceholderLayout placeholderLayout(const QRectF& content) const;
    static QRectF errorRect(const QRectF& content);
    // "Couldn't load this page." and the engine's reason for the failed address, as plain
    // text: a reason that leaves out the site (it begins in lower case) headed by the host, one
    // that ends on a colon (the engine's wording for an HTTP error leaves the address to its
    // error page) followed by the address, without any user name or password in it.
    static QString loadErrorText(const QUrl& address, const QString& description);

protected:
    bool fillsTallerCard() const override { return true; }
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildWebView(const QUrl& url);
    void loadFinished(WebLoadResult result, const QString& error);
    void reload();
    void setSeen(bool seen);
    void applyPageVisibility();
    void showLoadError(const QString& description);
    void showEngineMissing(const QString& text);
    void styleErrorLabel();

    WebConfig m_config;
    bool m_configured = false;
    bool m_engineMissing = false;
    QUrl m_address; // where the page last went (the configured address at first)
    WebPage* m_page = nullptr;
    WebContainerView* m_container = nullptr;
    QTimer* m_reloadTimer = nullptr;
    QTimer* m_loadTimeout = nullptr;
    QElapsedTimer m_sinceLoad;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
    PaintedText m_messageLabel;
    PaintedText m_detailLabel;
    ChromeButton* m_configureButton = nullptr;
    QLabel* m_errorLabel = nullptr;
};

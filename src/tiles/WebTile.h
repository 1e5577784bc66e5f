#pragma once

#include "look/TileInteractive.h"
#include "look/TileView.h"
#include "model/WebConfig.h"
#include "tiles/PaintedText.h"

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AnimationVisibilityMonitor;
class ChromeButton;
class QLabel;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

// The page of a web tile: it stays on the web. Navigations go only to http and https (frames
// may also hold the page's own about:, data: and blob: documents), and new windows are
// refused.
class WebTilePage : public QWebEnginePage {
    Q_OBJECT
public:
    WebTilePage(QWebEngineProfile* profile, QObject* parent = nullptr);

    static bool acceptsNavigation(const QUrl& url, bool isMainFrame);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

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
// profile of its own that keeps nothing. Permission requests and downloads are refused.
// Without a usable address the tile invites the user to set one.
class WebTile final : public TileView {
    Q_OBJECT
public:
    explicit WebTile(const WebConfig& config, QWidget* parent = nullptr);
    ~WebTile() override;

    // Run by the "Set URL" button.
    std::function<void()> onOpenSettings;

    const WebConfig& config() const { return m_config; }
    bool isConfigured() const { return m_webView != nullptr; }
    QWebEngineView* webView() const { return m_webView; }
    WebContainerView* container() const { return m_container; }
    QWebEngineProfile* profile() const;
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
    // The one persistent profile of the tiles that remember cookies, kept in the data folder.
    static QWebEngineProfile* persistentProfile();

    struct PlaceholderLayout {
        QRectF message, detail, button;
    };
    PlaceholderLayout placeholderLayout(const QRectF& content) const;
    static QRectF errorRect(const QRectF& content);

protected:
    bool fillsTallerCard() const override { return true; }
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildWebView(const QUrl& url);
    void reload();
    void setSeen(bool seen);
    void applyPageVisibility();
    void showLoadError(const QString& description);
    void styleErrorLabel();

    WebConfig m_config;
    QWebEngineProfile* m_ownProfile = nullptr;
    QWebEngineView* m_webView = nullptr;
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

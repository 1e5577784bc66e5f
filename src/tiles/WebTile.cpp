#include "WebTile.h"

#include "look/AnimationVisibilityMonitor.h"
#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace {

constexpr int loadTimeoutMs = 60'000;

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Downloads never start: a tile has nowhere to put a file and nobody asked for one.
void refuseDownloads(QWebEngineProfile* profile)
{
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

// The host as the user typed it (QUrl lower-cases hosts).
QString typedHost(const QString& typed, const QString& host)
{
    const qsizetype authority = typed.indexOf(QLatin1String("://"));
    if (authority < 0 || host.isEmpty())
        return host;
    const qsizetype at = typed.indexOf(host, authority + 3, Qt::CaseInsensitive);
    return at < 0 ? host : typed.mid(at, host.size());
}

} // namespace

// The page ---------------------------------------------------------------------------------

WebTilePage::WebTilePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    QWebEngineSettings* options = settings();
    // Without this, a link to an unknown scheme is handed to the desktop's handler for it.
    options->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    options->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    options->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);

    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

bool WebTilePage::acceptsNavigation(const QUrl& url, bool isMainFrame)
{
    const QString scheme = url.scheme().toLower();
    if (isWebScheme(scheme))
        return true;
    // Frames may show documents the page builds itself; none of these leave the browser.
    return !isMainFrame && (scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
                            scheme == QLatin1String("blob"));
}

bool WebTilePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    return acceptsNavigation(url, isMainFrame);
}

QWebEnginePage* WebTilePage::createWindow(WebWindowType)
{
    return nullptr;
}

// The container ----------------------------------------------------------------------------

WebContainerView::WebContainerView(QWidget* parent) : QWidget(parent) {}

void WebContainerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 10, 10);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
}

// The tile ---------------------------------------------------------------------------------

QString WebTile::hostText(const WebConfig& config)
{
    const auto url = config.effectiveURL();
    if (!url || url->host().isEmpty())
        return QStringLiteral("Not configured");
    QString host = typedHost(config.url.trimmed(), url->host());
    host.remove(QStringLiteral("www."), Qt::CaseSensitive);
    return host;
}

std::optional<int> WebTile::reloadInterval(qint64 reloadSeconds)
{
    if (reloadSeconds < 1)
        return std::nullopt;
    return int(std::clamp<qint64>(reloadSeconds, 30, 3600));
}

qreal WebTile::pageZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, 0.5, 2.0);
}

QWebEngineProfile* WebTile::persistentProfile()
{
    // Parented to the application, so that it is flushed and closed after every page is gone.
    static QWebEngineProfile* profile = [] {
        auto* shared =
            new QWebEngineProfile(QStringLiteral("WebTile"), QCoreApplication::instance());
        const QString folder =
            QDir(AppPaths::applicationSupportDirectory()).filePath(QStringLiteral("WebTile"));
        shared->setPersistentStoragePath(folder);
        shared->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        refuseDownloads(shared);
        return shared;
    }();
    return profile;
}

WebTile::WebTile(const WebConfig& config, QWidget* parent)
    : TileView(WidgetKind::web, config.effectiveTitle(), QStringLiteral("safari"), hostText(config),
               PaletteToken::system, TileMetrics::height(WidgetKind::web), parent),
      m_config(config)
{
    m_messageLabel = {QStringLiteral("Web panel"), Typography::display(14, QFont::DemiBold),
                      PaletteToken::textPrimary};
    m_detailLabel = {QStringLiteral("Set a URL in widget settings."), Typography::body(10.5),
                     PaletteToken::textSecondary};
    m_configureButton = new ChromeButton(QStringLiteral("Set URL"), QStringLiteral("safari"), this);
    // The button is the tile's child: it never runs for a tile that is gone.
    m_configureButton->onClick = [this] {
        if (onOpenSettings)
            onOpenSettings();
    };

    if (const auto url = config.effectiveURL()) {
        m_configureButton->hide();
        m_messageLabel.visible = false;
        m_detailLabel.visible = false;
        buildWebView(*url);
    }
}

WebTile::~WebTile()
{
    // Pages go before the profile they live in.
    delete m_container;
    m_container = nullptr;
    m_webView = nullptr;
}

QWebEngineProfile* WebTile::profile() const
{
    return m_webView ? m_webView->page()->profile() : nullptr;
}

void WebTile::buildWebView(const QUrl& url)
{
    QWebEngineProfile* profile = nullptr;
    if (m_config.rememberCookies) {
        profile = persistentProfile();
    } else {
        m_ownProfile = new QWebEngineProfile(this); // off the record: nothing reaches the disk
        refuseDownloads(m_ownProfile);
        profile = m_ownProfile;
    }

    m_container = new WebContainerView(this);
    m_container->lower(); // below the header and the chrome
    m_webView = new QWebEngineView(m_container);
    TileInteractive::mark(m_webView);
    auto* page = new WebTilePage(profile, m_webView);
    m_webView->setPage(page);
    // Until a page paints, and after one fails, the card shows through rather than a white
    // sheet; the engine's own error page would be white too, and the strip says it instead.
    page->setBackgroundColor(Qt::transparent);
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    const qreal zoom = pageZoom(m_config.zoom);
    page->setZoomFactor(zoom);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAutoFillBackground(true);
    m_errorLabel->setFont(Typography::body(10));
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLabel->hide();
    styleErrorLabel();

    m_loadTimeout = new QTimer(this);
    m_loadTimeout->setSingleShot(true);
    m_loadTimeout->setInterval(loadTimeoutMs);
    connect(m_loadTimeout, &QTimer::timeout, this, [this] {
        m_webView->stop();
        showLoadError(QStringLiteral("The request timed out."));
    });
    connect(page, &QWebEnginePage::loadingChanged, this,
            [this, page, zoom](const QWebEngineLoadingInfo& info) {
                switch (info.status()) {
                case QWebEngineLoadingInfo::LoadStartedStatus:
                    m_loadTimeout->start();
                    break;
                case QWebEngineLoadingInfo::LoadSucceededStatus:
                    m_loadTimeout->stop();
                    m_errorLabel->hide();
                    m_webView->show();
                    applyPageVisibility();
                    // The engine may reset the zoom when the page changes host.
                    page->setZoomFactor(zoom);
                    break;
                case QWebEngineLoadingInfo::LoadFailedStatus:
                    m_loadTimeout->stop();
                    showLoadError(info.errorString());
                    break;
                case QWebEngineLoadingInfo::LoadStoppedStatus:
                    m_loadTimeout->stop();
                    break;
                }
            });

    if (const auto interval = reloadInterval(m_config.reloadSeconds)) {
        m_reloadTimer = new QTimer(this);
        m_reloadTimer->setInterval(*interval * 1000);
        connect(m_reloadTimer, &QTimer::timeout, this, [this] { reload(); });
    }
    m_webView->load(url);
    m_sinceLoad.start();
    // Out of sight the page is told it is hidden (so it may throttle itself) and the reload
    // timer waits; a reload missed meanwhile happens when the tile is seen again.
    m_visibility = std::make_unique<AnimationVisibilityMonitor>(
        this, [this](bool visible) { setSeen(visible); });
}

void WebTile::reload()
{
    if (!m_webView)
        return;
    m_webView->reload();
    m_sinceLoad.restart();
}

void WebTile::applyPageVisibility()
{
    // The view marks its page visible whenever it is shown; what counts is whether the tile
    // can be seen.
    if (m_webView && m_visibility)
        m_webView->page()->setVisible(m_visibility->lastVisible().value_or(false));
}

void WebTile::setSeen(bool seen)
{
    applyPageVisibility();
    if (!m_reloadTimer)
        return;
    if (!seen) {
        m_reloadTimer->stop();
        return;
    }
    if (m_reloadTimer->isActive())
        return;
    if (m_sinceLoad.hasExpired(m_reloadTimer->interval()))
        reload();
    m_reloadTimer->start();
}

void WebTile::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    if (m_visibility)
        m_visibility->recheck();
    applyPageVisibility();
}

void WebTile::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    if (m_visibility)
        m_visibility->recheck();
}

void WebTile::showLoadError(const QString& description)
{
    m_errorLabel->setText(QStringLiteral("Couldn't load this page. ") + description);
    // Whatever the engine drew of the failed page goes, so the card shows under the strip.
    m_webView->hide();
    m_errorLabel->show();
    m_errorLabel->raise();
}

void WebTile::styleErrorLabel()
{
    if (!m_errorLabel)
        return;
    QPalette colours = m_errorLabel->palette();
    colours.setColor(QPalette::Window, Palette::window());
    colours.setColor(QPalette::WindowText, Palette::warning());
    m_errorLabel->setPalette(colours);
}

QRectF WebTile::errorRect(const QRectF& content)
{
    return {content.left(), content.top(), content.width(), 38};
}

WebTile::PlaceholderLayout WebTile::placeholderLayout(const QRectF& c) const
{
    const qreal y = c.top() + std::max((c.height() - 100) / 2, qreal(0));
    return {QRectF(c.left(), y, c.width(), m_messageLabel.naturalHeight()),
            QRectF(c.left(), y + 24, c.width(), m_detailLabel.naturalHeight()),
            QRectF(c.left(), y + 52, std::ceil(m_configureButton->titleWidth()) + 40, 28)};
}

void WebTile::layoutContent(QRect rect)
{
    if (!m_configureButton)
        return; // the base class lays out before the tile's parts exist
    if (m_container) {
        m_container->setGeometry(rect);
        m_errorLabel->setGeometry(errorRect(rect).toRect());
        return;
    }
    const PlaceholderLayout parts = placeholderLayout(rect);
    m_messageLabel.frame = parts.message;
    m_detailLabel.frame = parts.detail;
    m_configureButton->setGeometry(parts.button.toRect());
}

void WebTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    if (isConfigured())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_messageLabel.paint(painter);
    m_detailLabel.paint(painter);
}

void WebTile::changeEvent(QEvent* event)
{
    TileView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        styleErrorLabel();
        update();
    }
}

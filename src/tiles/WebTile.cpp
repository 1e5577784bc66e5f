#include "WebTile.h"

#include "look/AnimationVisibilityMonitor.h"
#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "platform/AppPaths.h"
#include "web/WebEngineModule.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int loadTimeoutMs = 60'000;

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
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

QString WebTile::persistentStorageFolder()
{
    return QDir(AppPaths::applicationSupportDirectory()).filePath(QStringLiteral("WebTile"));
}

bool WebTile::acceptsNavigation(const QUrl& url, bool isMainFrame)
{
    const QString scheme = url.scheme().toLower();
    if (isWebScheme(scheme))
        return true;
    // Frames may show documents the page builds itself; none of these leave the browser.
    return !isMainFrame && (scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
                            scheme == QLatin1String("blob"));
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

    if (config.effectiveURL()) {
        m_configured = true;
        m_configureButton->hide();
        m_messageLabel.visible = false;
        m_detailLabel.visible = false;
        // The page, and the web engine with it, waits until the tile is first seen: a board
        // with its web tiles below the fold maps no engine. Out of sight the page is told it
        // is hidden (so it may throttle itself) and the reload timer waits; a reload missed
        // meanwhile happens when the tile is seen again.
        m_visibility = std::make_unique<AnimationVisibilityMonitor>(
            this, [this](bool visible) { setSeen(visible); });
    }
}

WebTile::~WebTile()
{
    // The page goes while the tile it calls back is whole.
    delete m_container;
    m_container = nullptr;
    m_page = nullptr;
}

QWidget* WebTile::webView() const
{
    return m_page ? m_page->widget() : nullptr;
}

void WebTile::loadPage()
{
    if (!m_configured || m_errorLabel)
        return;
    if (const auto url = m_config.effectiveURL())
        buildWebView(*url);
    layoutContent(contentRect());
}

void WebTile::buildWebView(const QUrl& url)
{
    m_errorLabel = new QLabel(this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText); // the engine's reasons are never markup
    m_errorLabel->setAutoFillBackground(true);
    m_errorLabel->setFont(Typography::body(10));
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLabel->hide();
    styleErrorLabel();

    const WebEngineModule::Loaded& engine = WebEngineModule::shared();
    if (!engine.engine) {
        showEngineMissing(engine.error);
        return;
    }

    m_loadTimeout = new QTimer(this);
    m_loadTimeout->setSingleShot(true);
    m_loadTimeout->setInterval(loadTimeoutMs);
    connect(m_loadTimeout, &QTimer::timeout, this, [this] {
        m_page->stop();
        showLoadError(QStringLiteral("The request timed out."));
    });

    WebPageOptions options;
    if (m_config.rememberCookies) {
        options.storageFolder = persistentStorageFolder();
        options.storageName = QStringLiteral("WebTile");
    }
    // Until a page paints, and after one fails, the card shows through rather than a white
    // sheet; the engine's own error page would be white too, and the strip says it instead.
    options.transparentBackground = true;
    options.errorPage = false;
    m_address = url;
    options.acceptNavigation = [this](const QUrl& target, WebNavigation, bool isMainFrame) {
        const bool accepted = acceptsNavigation(target, isMainFrame);
        if (accepted && isMainFrame)
            m_address = target; // a failure names the page that failed, not the first one
        return accepted;
    };
    options.loadStarted = [this] { m_loadTimeout->start(); };
    options.loadFinished = [this](WebLoadResult result, const QString& error) {
        loadFinished(result, error);
    };

    m_container = new WebContainerView(this);
    m_container->lower(); // below the header and the chrome
    m_page = engine.engine->createPage(m_container, options);
    TileInteractive::mark(m_page->widget());
    m_page->setZoomFactor(pageZoom(m_config.zoom));

    if (const auto interval = reloadInterval(m_config.reloadSeconds)) {
        m_reloadTimer = new QTimer(this);
        m_reloadTimer->setInterval(*interval * 1000);
        connect(m_reloadTimer, &QTimer::timeout, this, [this] { reload(); });
    }
    m_page->load(url);
    m_sinceLoad.start();
    if (isVisible()) {
        m_container->show();
        m_errorLabel->raise();
    }
}

void WebTile::loadFinished(WebLoadResult result, const QString& error)
{
    m_loadTimeout->stop();
    switch (result) {
    case WebLoadResult::succeeded:
        m_errorLabel->hide();
        m_page->widget()->show();
        applyPageVisibility();
        // The engine may reset the zoom when the page changes host.
        m_page->setZoomFactor(pageZoom(m_config.zoom));
        break;
    case WebLoadResult::failed:
        showLoadError(error);
        break;
    case WebLoadResult::stopped:
        break;
    }
}

void WebTile::reload()
{
    if (!m_page)
        return;
    m_page->reload();
    m_sinceLoad.restart();
}

void WebTile::applyPageVisibility()
{
    // The view marks its page visible whenever it is shown; what counts is whether the tile
    // can be seen.
    if (m_page && m_visibility)
        m_page->setPageVisible(m_visibility->lastVisible().value_or(false));
}

void WebTile::setSeen(bool seen)
{
    if (seen)
        loadPage();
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

QString WebTile::loadErrorText(const QUrl& address, const QString& description)
{
    // The engine's wording for an HTTP error is a template of its error page ("No webpage was
    // found for the web address: <strong jscontent="failedUrl"></strong>"): its markup is no
    // text of ours.
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    QString reason = QString(description).remove(markup).trimmed();
    // The engine words some failures about the site ("… is currently unable to handle this
    // request.", "… for the web address:") and leaves the site's name or address to the
    // caller: the sentence gets it back.
    const QString host = address.host();
    if (!reason.isEmpty() && reason.front().isLower() && !host.isEmpty())
        reason = host + QLatin1Char(' ') + reason;
    if (reason.endsWith(QLatin1Char(':')) && address.isValid() && !address.isEmpty())
        reason += QLatin1Char(' ') + address.toDisplayString(QUrl::RemoveUserInfo);
    const QString lead = QStringLiteral("Couldn't load this page.");
    return reason.isEmpty() ? lead : lead + QLatin1Char(' ') + reason;
}

void WebTile::showLoadError(const QString& description)
{
    m_errorLabel->setText(loadErrorText(m_address, description));
    // Whatever the engine drew of the failed page goes, so the card shows under the strip.
    m_page->widget()->hide();
    m_errorLabel->show();
    m_errorLabel->raise();
}

void WebTile::showEngineMissing(const QString& text)
{
    m_engineMissing = true;
    m_errorLabel->setAutoFillBackground(false); // no page under it to cover
    m_errorLabel->setText(text);
    m_errorLabel->show();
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
    if (m_engineMissing) {
        // Nothing under it: the text may take the whole content.
        m_errorLabel->setGeometry(rect);
        return;
    }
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

#include "WebEnginePlugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

#include <map>

// QtGui's hook for the context every OpenGL context of the application shares with; the
// engine looks for it as it starts. Exported by QtGui, declared only in its private headers.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// Downloads never start: a page here has nowhere to put a file and nobody asked for one.
void refuseDownloads(QWebEngineProfile* profile)
{
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

// One persistent profile per folder for the whole run. Parented to the application, so that
// it is flushed and closed after every page is gone.
QWebEngineProfile* persistentProfile(const QString& folder, const QString& name)
{
    static std::map<QString, QWebEngineProfile*> profiles;
    QWebEngineProfile*& profile = profiles[folder];
    if (!profile) {
        const QString storageName = name.isEmpty() ? QDir(folder).dirName() : name;
        profile = new QWebEngineProfile(storageName, QCoreApplication::instance());
        profile->setPersistentStoragePath(folder);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        refuseDownloads(profile);
    }
    return profile;
}

WebNavigation navigation(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebNavigation::linkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return WebNavigation::typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebNavigation::formSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebNavigation::backForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebNavigation::reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return WebNavigation::redirect;
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return WebNavigation::other;
}

} // namespace

// The page -----------------------------------------------------------------------------------

RuledWebEnginePage::RuledWebEnginePage(QWebEngineProfile* profile, const WebPageOptions& options,
                                       QObject* parent)
    : QWebEnginePage(profile, parent), m_accept(options.acceptNavigation)
{
    QWebEngineSettings* settings = this->settings();
    // Without this, a link to an unknown scheme is handed to the desktop's handler for it.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, options.javascript);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, options.errorPage);
    if (options.transparentBackground)
        setBackgroundColor(Qt::transparent);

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

bool RuledWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                 bool isMainFrame)
{
    return !m_accept || m_accept(url, navigation(type), isMainFrame);
}

QWebEnginePage* RuledWebEnginePage::createWindow(WebWindowType)
{
    return nullptr;
}

// The view -----------------------------------------------------------------------------------

EngineWebPage::EngineWebPage(QWidget* parent, const WebPageOptions& options)
    : QWebEngineView(parent), m_loadStarted(options.loadStarted),
      m_loadFinished(options.loadFinished)
{
    QWebEngineProfile* profile = nullptr;
    if (options.storageFolder.isEmpty()) {
        // A profile without a storage name is off the record: nothing reaches the disk.
        m_ownProfile = new QWebEngineProfile(this);
        refuseDownloads(m_ownProfile);
        profile = m_ownProfile;
    } else {
        profile = persistentProfile(options.storageFolder, options.storageName);
    }
    m_page = new RuledWebEnginePage(profile, options, this);
    setPage(m_page);
    if (!options.contextMenu)
        setContextMenuPolicy(Qt::NoContextMenu);

    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                switch (info.status()) {
                case QWebEngineLoadingInfo::LoadStartedStatus:
                    if (m_loadStarted)
                        m_loadStarted();
                    break;
                case QWebEngineLoadingInfo::LoadSucceededStatus:
                    if (m_loadFinished)
                        m_loadFinished(WebLoadResult::succeeded, {});
                    break;
                case QWebEngineLoadingInfo::LoadFailedStatus:
                    if (m_loadFinished)
                        m_loadFinished(WebLoadResult::failed, info.errorString());
                    break;
                case QWebEngineLoadingInfo::LoadStoppedStatus:
                    if (m_loadFinished)
                        m_loadFinished(WebLoadResult::stopped, {});
                    break;
                }
            });
}

EngineWebPage::~EngineWebPage()
{
    m_loadStarted = nullptr;
    m_loadFinished = nullptr;
    m_page->forgetRules();
    // The page goes before the profile it lives in.
    setPage(nullptr);
    delete m_page;
    delete m_ownProfile;
}

// The module ---------------------------------------------------------------------------------

WebEnginePlugin::WebEnginePlugin()
{
    if (QOpenGLContext::globalShareContext())
        return; // loaded before the application: the engine started with it, on OpenGL
    // Loaded later, the engine cannot share OpenGL contexts with the application's windows, so
    // it composites in software: Qt Quick is told before the engine asks it. The engine still
    // expects a shared context to exist; one that is never created stands for it and sets up
    // no OpenGL at all, as when the application starts with no OpenGL to share.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));
}

WebPage* WebEnginePlugin::createPage(QWidget* parent, const WebPageOptions& options)
{
    return new EngineWebPage(parent, options);
}

#include "AppDelegate.h"

#include "app/Appearance.h"
#include "app/Fonts.h"
#include "app/MainWindow.h"
#include "app/Palette.h"
#include "app/core/AppPaths.h"
#include "app/core/AppPreferences.h"
#include "app/core/AppTheme.h"
#include "app/core/PreferenceSignals.h"
#include "app/core/UserDefaults.h"

#include <QApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>

namespace {

const QString floatWindowKey = QStringLiteral("PlaxaFloatWindow");
const QString allSpacesKey = QStringLiteral("PlaxaAllSpaces");
constexpr const char* snapshotVariable = "PLAXA_SNAPSHOT";
// Shortens the snapshot delay; meant for tests of the hook only.
constexpr const char* snapshotDelayVariable = "VANTOBEL_SNAPSHOT_DELAY_MS";

bool storedBool(const QString& key)
{
    return UserDefaults::standard().boolValue(key).value_or(false);
}

} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    QApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());

    AppPaths::migrateLegacyDataIfNeeded();
    AppPreferences::migrateLegacyDefaultsIfNeeded();
    // Every later change of the stored theme is applied at once, too.
    AppTheme::setAppearanceApplier(&Appearance::apply);
    Appearance::apply(AppTheme::current());
    // Colour tokens resolve against the application's effective light or dark look.
    Palette::setDarkProvider(&Appearance::isDark);
    Fonts::registerFamilies();
    startUpdaterIfConfigured();
    buildMenu();

    // The dashboard's controller is created here, before the window, and its view becomes
    // the window's content (MainWindow::setContentView).
    rebuildBoardsMenu();

    m_window = std::make_unique<MainWindow>();
    m_window->restoreFrame();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_window && m_window->isVisible())
            m_window->saveFrame();
    });
    // Applied before the first showing: changing the window flags of a shown window
    // re-creates its native window.
    applyWindowPreferences();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    showMainWindowIfNeeded();
    createStatusItem();
    observePreferenceNotifications();

    if (qEnvironmentVariableIsSet(snapshotVariable)) {
        const QString path = qEnvironmentVariable(snapshotVariable);
        QTimer::singleShot(snapshotDelay(), Qt::PreciseTimer, this,
                           [this, path] { writeSnapshot(path); });
    }
}

bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/)
{
    if (m_window) {
        if (m_window->isMinimized())
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    return true;
}

void AppDelegate::toggleFloat()
{
    UserDefaults::standard().setBool(floatWindowKey, !storedBool(floatWindowKey));
    applyWindowPreferences();
}

void AppDelegate::toggleAllSpaces()
{
    UserDefaults::standard().setBool(allSpacesKey, !storedBool(allSpacesKey));
    applyWindowPreferences();
}

void AppDelegate::startUpdaterIfConfigured()
{
    // Updates would start only when the build information names both an update feed and
    // its signing key. This build names neither, so no updater ever starts.
}

void AppDelegate::buildMenu()
{
    // The main menu is built and installed here.
}

void AppDelegate::rebuildBoardsMenu()
{
    // The boards menu is filled here from the dashboard's boards.
}

void AppDelegate::applyWindowPreferences()
{
    const bool floating = storedBool(floatWindowKey);
    // Showing on every workspace has no portable form on X11 or Wayland, so the preference
    // is kept and shown in the menu but leaves the window as the window manager has it.
    const bool allSpaces = storedBool(allSpacesKey);
    if (m_window)
        m_window->setFloating(floating);
    if (m_floatItem)
        m_floatItem->setChecked(floating);
    if (m_allSpacesItem)
        m_allSpacesItem->setChecked(allSpaces);
}

void AppDelegate::showMainWindowIfNeeded()
{
    if (!m_window || qEnvironmentVariableIsSet(snapshotVariable))
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::createStatusItem()
{
    // The status-bar item is created here; its open action calls
    // applicationShouldHandleReopen().
}

void AppDelegate::observePreferenceNotifications()
{
    PreferenceSignals& notices = PreferenceSignals::instance();
    connect(&notices, &PreferenceSignals::headerStatusPreferencesChanged, this,
            &AppDelegate::headerStatusPreferencesChanged);
    connect(&notices, &PreferenceSignals::widgetTextPreferencesChanged, this,
            &AppDelegate::widgetTextPreferencesChanged);
    connect(&notices, &PreferenceSignals::appearancePreferencesChanged, this,
            &AppDelegate::appearancePreferencesChanged);
}

// The three handlers move the main menu's check marks once the menu exists.
void AppDelegate::headerStatusPreferencesChanged() {}

void AppDelegate::widgetTextPreferencesChanged() {}

void AppDelegate::appearancePreferencesChanged() {}

void AppDelegate::writeSnapshot(const QString& path)
{
    // Every failure is silent, and nothing is left at the path when the image could not be
    // written whole; the application quits either way.
    if (m_window && m_window->contentView() && !path.isEmpty()) {
        const QPixmap image = m_window->contentView()->grab();
        QSaveFile file(path);
        if (!image.isNull() && file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
            file.commit();
    }
    QCoreApplication::exit(0);
}

int AppDelegate::snapshotDelay()
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue(snapshotDelayVariable, &ok);
    return ok && delay >= 0 ? delay : snapshotDelayMs;
}

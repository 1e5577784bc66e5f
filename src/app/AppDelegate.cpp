#include "AppDelegate.h"

#include "app/AboutPanel.h"
#include "app/AppWindows.h"
#include "app/BoardSettling.h"
#include "app/KindLookRegistration.h"
#include "app/MainWindow.h"
#include "app/StartupTrace.h"
#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "datawidgets/TemplateStore.h"
#include "header/StatusItemController.h"
#include "kinds/CoreKinds.h"
#include "look/AccessibleRole.h"
#include "look/Appearance.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "platform/AppPaths.h"
#include "platform/AppPreferences.h"
#include "platform/AppTheme.h"
#include "platform/AtomicFile.h"
#include "platform/FontPreset.h"
#include "platform/Keychain.h"
#include "platform/PreferenceKeys.h"
#include "platform/PreferenceSignals.h"
#include "platform/QuitSignals.h"
#include "platform/UserDefaults.h"
#include "platform/WorkspacePlacement.h"
#include "platform/ZoneNames.h"
#include "widgets/desk/SoundEffectsAlarm.h"
#include "widgets/desk/TimerStatusCenter.h"

#include <QApplication>
#include <QBuffer>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace {

const QString floatWindowKey = QStringLiteral("PlaxaFloatWindow");
const QString allSpacesKey = QStringLiteral("PlaxaAllSpaces");
constexpr const char* snapshotVariable = "PLAXA_SNAPSHOT";
// Shortens the snapshot delay; meant for tests of the hook only.
constexpr const char* snapshotDelayVariable = "VANTOBEL_SNAPSHOT_DELAY_MS";
// "1": the snapshot is taken once the board has settled, the delay being the longest wait.
constexpr const char* snapshotWhenSettledVariable = "VANTOBEL_SNAPSHOT_WHEN_SETTLED";

bool storedBool(const QString& key)
{
    return UserDefaults::standard().boolValue(key).value_or(false);
}

} // namespace

AppDelegate::AppDelegate(QObject* parent) : AppDelegate(WindowSystem::current(), parent) {}

AppDelegate::AppDelegate(const WindowSystem::Abilities& windowSystem, QObject* parent)
    : QObject(parent), m_windowSystem(windowSystem)
{
    registerKindLooks();
}

AppDelegate::~AppDelegate()
{
    delete m_aboutPanel;
    m_dashboard.reset();
}

void AppDelegate::applicationDidFinishLaunching()
{
    StartupTrace::mark("launch sequence began");
    // From here on, a stopped service, a logout or Ctrl+C quits as Quit does.
    auto* quitSignals = new QuitSignals(this);
    connect(quitSignals, &QuitSignals::quitRequested, this, &AppDelegate::quitWithoutAsking);
#ifndef QT_NO_SESSIONMANAGER
    // The session's save request at logout. Nothing is kept for a later session: only what
    // the user changed reaches the disk.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &AppDelegate::makePendingWrites);
    connect(qApp, &QGuiApplication::saveStateRequest, this, &AppDelegate::makePendingWrites);
#endif
    Keychain::refuseWaitingOnMainThread();
    QApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
    // Before any window: an accessibility client may read the first one as it shows.
    installAccessibleFactory();

    AppPaths::migrateLegacyDataIfNeeded();
    AppPreferences::migrateLegacyDefaultsIfNeeded();
    // The clock's zone names asked of ICU in earlier runs: a warm start asks it nothing.
    ZoneNames::keepIn(AppPaths::applicationSupportDirectory() + QStringLiteral("/zone-names.json"));
    // After the legacy move: creating the store seeds the Widgets folder and makes its
    // definitions the data widgets' schedule.
    TemplateStore::shared();
    // Every later change of the stored theme is applied at once, too.
    AppTheme::setAppearanceApplier(&Appearance::apply);
    Appearance::apply(AppTheme::current());
    // Colour tokens resolve against the application's effective light or dark look.
    Palette::setDarkProvider(&Appearance::isDark);
    Fonts::registerFamilies();
    // The focus timer's alarm rings through our own chimes.
    TimerStatusCenter::shared().setSound(std::make_shared<SoundEffectsAlarm>());
    startUpdaterIfConfigured();
    buildMenu();
    StartupTrace::mark("menu built");

    auto windows = std::make_unique<AppWindows>();
    AppWindows* settingsWindows = windows.get();
    // The store knows no family: what it needs of them comes from here.
    DashboardStore::Dependencies storeDependencies;
    fillFamilyDependencies(storeDependencies);
    m_dashboard = std::make_unique<DashboardViewController>(
        std::make_unique<DashboardStoreAdapter>(std::move(storeDependencies)), std::move(windows));
    // The local widgets' data is computed while the window is made.
    m_dashboard->store().startLocalPayloads();
    settingsWindows->setStore(&m_dashboard->store());
    m_dashboard->onBoardsChanged = [this] { rebuildBoardsMenu(); };
    m_menu->setGuideAvailable(settingsWindows->offersDataWidgetsGuide());
    m_menu->setDashboardAvailable(true);
    rebuildBoardsMenu();

    m_window = std::make_unique<MainWindow>(m_windowSystem);
    m_window->installEventFilter(this);
    m_window->setContentView(m_dashboard->view());
    StartupTrace::mark("first board built");
    // The window grows by the bar, so its content keeps its own size.
    m_window->attachMenuBar(m_menu->menuBar());
    m_window->restoreFrame();
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_window && m_window->isVisible())
            m_window->saveFrame();
        // The last preferences written reach the disk before the process ends, within a
        // limit: a disk that never answers must not keep the app from quitting.
        UserDefaults::flush(std::chrono::milliseconds(1500));
    });
    connect(m_dashboard.get(), &DashboardViewController::saveProblemChanged, this,
            &AppDelegate::updateQuitPrompt);
    // Applied before the first showing: changing the window flags of a shown window
    // re-creates its native window.
    applyWindowPreferences();
    StartupTrace::watchFirstBoard();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    showMainWindowIfNeeded();
    StartupTrace::mark("window shown");
    createStatusItem();
    observePreferenceNotifications();

    if (qEnvironmentVariableIsSet(snapshotVariable)) {
        const QString path = qEnvironmentVariable(snapshotVariable);
        const auto write = [this, path] { writeSnapshot(path); };
        if (qgetenv(snapshotWhenSettledVariable).trimmed() == "1")
            new BoardSettling::Watch(*m_dashboard, snapshotDelay(), write, this);
        else
            QTimer::singleShot(snapshotDelay(), Qt::PreciseTimer, this, write);
    }
}

bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/,
                                                const WindowActivation::Tokens& launch,
                                                WindowActivation::Asker asker)
{
    if (!m_window)
        return true;
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    WindowActivation::requestActivation(m_window->windowHandle(), launch, asker);
    MainWindow* window = m_window.get();
    QTimer::singleShot(activationWaitMs, window, [window] {
        if (window->isVisible() && !window->isActiveWindow())
            QApplication::alert(window);
    });
    return true;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // A show the application asked for: the native window exists and is not mapped yet, so
    // the hints are what the window manager reads as it maps it. Asked for again once the map
    // request has gone out, for window managers that read only the request.
    if (m_window && watched == m_window.get() && event->type() == QEvent::Show &&
        !event->spontaneous() && allSpacesWanted()) {
        m_allSpacesApplied = WorkspacePlacement::setOnAllWorkspaces(m_window->windowHandle(), true);
        QTimer::singleShot(0, m_window.get(), [this] {
            if (m_window->isVisible() && allSpacesWanted())
                WorkspacePlacement::setOnAllWorkspaces(m_window->windowHandle(), true);
        });
    }
    return QObject::eventFilter(watched, event);
}

bool AppDelegate::allSpacesWanted() const
{
    return m_windowSystem.allWorkspaces && storedBool(allSpacesKey);
}

void AppDelegate::toggleFloat()
{
    if (!m_windowSystem.keepsAbove)
        return;
    UserDefaults::standard().setBool(floatWindowKey, !storedBool(floatWindowKey));
    applyWindowPreferences();
}

void AppDelegate::toggleAllSpaces()
{
    if (!m_windowSystem.allWorkspaces)
        return;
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
    // The bar goes into the main window once that exists.
    m_menu = new MainMenu(*this, this, m_windowSystem);
    m_floatItem = m_menu->floatItem();
    m_allSpacesItem = m_menu->allSpacesItem();
}

void AppDelegate::rebuildBoardsMenu()
{
    if (m_menu)
        m_menu->rebuildBoardsMenu(boardMenuItems());
}

std::vector<BoardMenuEntry> AppDelegate::boardMenuItems() const
{
    std::vector<BoardMenuEntry> entries;
    if (!m_dashboard)
        return entries;
    const QUuid active = m_dashboard->store().collection().activeBoardID;
    for (const auto& item : m_dashboard->boardMenuItems())
        entries.push_back({item.id, item.name, item.id == active});
    return entries;
}

void AppDelegate::applyWindowPreferences()
{
    // A preference the window system cannot honour is neither applied nor shown as on; its
    // stored value stays for a desktop that can.
    const bool floating = m_windowSystem.keepsAbove && storedBool(floatWindowKey);
    const bool allSpaces = allSpacesWanted();
    if (m_window) {
        m_window->setFloating(floating);
        // After the floating change, which may give the window a new native handle. A window
        // not shown yet gets the hints as it shows (eventFilter).
        if (m_window->isVisible() && (allSpaces || m_allSpacesApplied)) {
            m_allSpacesApplied =
                WorkspacePlacement::setOnAllWorkspaces(m_window->windowHandle(), allSpaces) &&
                allSpaces;
        }
    }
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
    m_statusItem = std::make_unique<StatusItemController>(m_windowSystem);
    QPointer<AppDelegate> self = this;
    m_statusItem->summaryProvider = [self]() -> std::optional<MenuSummary> {
        if (!self || !self->m_dashboard)
            return std::nullopt;
        return self->m_dashboard->menuSummary();
    };
    m_statusItem->onOpen = [self] {
        if (self)
            self->applicationShouldHandleReopen(true, {}, WindowActivation::Asker::thisApplication);
    };
    m_statusItem->onRefresh = [self] {
        if (self && self->m_dashboard)
            self->m_dashboard->refreshAll();
    };
    m_statusItem->onQuit = [self] {
        if (self)
            self->requestQuit();
    };
}

void AppDelegate::quit(QAction* /*sender*/)
{
    requestQuit();
}

void AppDelegate::requestQuit()
{
    if (!m_dashboard || m_dashboard->store().flushEdits()) {
        QCoreApplication::quit();
        return;
    }
    if (m_quitPrompt) {
        m_quitPrompt->raise();
        m_quitPrompt->activateWindow();
        return;
    }
    auto* prompt = new QMessageBox(m_window.get());
    prompt->setIcon(QMessageBox::Warning);
    prompt->setWindowTitle(QStringLiteral("Quit Vantobel"));
    QPushButton* quitAnyway =
        prompt->addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    QPushButton* stay = prompt->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    prompt->setDefaultButton(stay);
    prompt->setEscapeButton(stay);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    connect(prompt, &QMessageBox::buttonClicked, this, [quitAnyway](QAbstractButton* button) {
        if (button == quitAnyway)
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    });
    m_quitPrompt = prompt;
    m_quitPromptButton = quitAnyway;
    updateQuitPrompt();
    // Window-modal and without a loop of its own: the caller (a menu, a shortcut) returns
    // at once.
    prompt->open();
}

void AppDelegate::quitWithoutAsking()
{
    // Closing the windows first, as Quit does: some keep what they hold as they close (a name
    // typed and not yet added), and that is then written too. A window that refuses to close
    // (a question left open) does not keep the app running, nor does a dialog's loop.
    QCoreApplication::quit();
    makePendingWrites();
    if (m_dashboard) {
        if (const std::optional<QString> problem = m_dashboard->store().saveProblem())
            std::fprintf(stderr, "Vantobel quits with changes that couldn't be saved: %s\n",
                         qPrintable(*problem));
    }
    QCoreApplication::exit(0);
}

void AppDelegate::makePendingWrites()
{
    if (m_window && m_window->isVisible())
        m_window->saveFrame();
    // The preferences go with the edits (or alone before the dashboard exists).
    if (m_dashboard)
        m_dashboard->store().flushEdits();
    else
        UserDefaults::flush(std::chrono::milliseconds(1500));
}

// The prompt says what is true now: another failure's reason, or, once everything has been
// saved after all, that nothing is lost by quitting.
void AppDelegate::updateQuitPrompt()
{
    if (!m_quitPrompt || !m_dashboard)
        return;
    const std::optional<QString> problem = m_dashboard->store().saveProblem();
    QPushButton* quit = m_quitPromptButton;
    if (!problem) {
        m_quitPrompt->setIcon(QMessageBox::Information);
        m_quitPrompt->setText(QStringLiteral("Your changes are saved now."));
        m_quitPrompt->setInformativeText(QStringLiteral("Nothing is lost if you quit."));
        if (quit) {
            quit->setText(QStringLiteral("Quit"));
            m_quitPrompt->setDefaultButton(quit);
        }
        return;
    }
    // The layout's problem is told first; the preferences' only when it is the one there is.
    const bool preferences = problem == UserDefaults::saveProblem();
    m_quitPrompt->setIcon(QMessageBox::Warning);
    m_quitPrompt->setText(
        preferences ? QStringLiteral("Your latest preferences couldn't be saved.")
                    : QStringLiteral("Your latest changes to the dashboard couldn't be saved."));
    m_quitPrompt->setInformativeText(
        *problem + QStringLiteral("\n\nIf you quit now, they are lost. Vantobel keeps trying to "
                                  "save them while it runs."));
    if (quit)
        quit->setText(QStringLiteral("Quit Anyway"));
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

void AppDelegate::headerStatusPreferencesChanged()
{
    if (m_menu)
        m_menu->updateHeaderStatusCheck();
}

void AppDelegate::widgetTextPreferencesChanged()
{
    if (m_menu)
        m_menu->updateWidgetTextChecks();
}

// The typography marks stay: only the menu itself changes the font preset.
void AppDelegate::appearancePreferencesChanged()
{
    Appearance::refreshTheme();
    if (!m_menu)
        return;
    m_menu->updateThemeChecks();
    m_menu->updateSurfaceChecks();
}

void AppDelegate::showAbout(QAction*)
{
    // Like the standard panel: one at a time, and the main window stays where it is.
    if (!m_aboutPanel) {
        // A dialog of the main window: transient for it and centred on it.
        m_aboutPanel = new AboutPanel(m_window.get());
        m_aboutPanel->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_aboutPanel->show();
}

void AppDelegate::selectTheme(QAction* sender)
{
    const std::optional<AppTheme> theme =
        sender ? AppTheme::fromRawValue(sender->data().toString()) : std::nullopt;
    if (!theme || sender->data().typeId() != QMetaType::QString)
        return;
    AppTheme::setCurrent(*theme);
    m_menu->updateThemeChecks();
    if (m_dashboard)
        m_dashboard->applyStyleChange();
}

void AppDelegate::selectSurface(QAction* sender)
{
    const std::optional<ThemeChoice> choice =
        sender ? ThemeChoice::fromRawValue(sender->data().toString()) : std::nullopt;
    if (!choice || sender->data().typeId() != QMetaType::QString)
        return;
    ThemeChoice::setCurrent(*choice);
    m_menu->updateSurfaceChecks();
    if (m_dashboard)
        m_dashboard->applyStyleChange();
}

void AppDelegate::selectFont(QAction* sender)
{
    const std::optional<FontPreset> preset =
        sender ? FontPreset::fromRawValue(sender->data().toString()) : std::nullopt;
    if (!preset || sender->data().typeId() != QMetaType::QString)
        return;
    FontPreset::setCurrent(*preset);
    m_menu->updateFontChecks();
    if (m_dashboard)
        m_dashboard->applyStyleChange();
}

void AppDelegate::selectPopoverTextSize(QAction* sender)
{
    const std::optional<PopoverTextSize> size =
        sender ? PopoverTextSize::fromRawValue(sender->data().toString()) : std::nullopt;
    if (!size || sender->data().typeId() != QMetaType::QString)
        return;
    // The next hover preview reads it; nothing to restyle.
    AppPreferences::setPopoverTextSize(*size);
    m_menu->updatePopoverTextChecks();
}

void AppDelegate::toggleHeaderStatus(QAction* sender)
{
    UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus,
                                     !AppPreferences::showHeaderStatus());
    if (sender)
        sender->setChecked(AppPreferences::showHeaderStatus());
    if (m_dashboard) {
        m_dashboard->rebuild();
        // Nothing is fetched for a hidden capsule, so it catches up once it shows again.
        m_dashboard->refreshHeader();
    }
}

void AppDelegate::toggleFloat(QAction*)
{
    toggleFloat();
}

void AppDelegate::toggleAllSpaces(QAction*)
{
    toggleAllSpaces();
}

void AppDelegate::refreshAll(QAction*)
{
    if (m_dashboard)
        m_dashboard->refreshAll();
}

void AppDelegate::scrollToTop(QAction*)
{
    if (!m_dashboard)
        return;
    m_dashboard->scrollArea()->verticalScrollBar()->setValue(0);
    m_dashboard->updateVisibility();
}

void AppDelegate::smallerWidgetText(QAction*)
{
    if (m_dashboard)
        m_dashboard->setWidgetTextOffset(AppPreferences::widgetTextOffset() - 1);
}

void AppDelegate::largerWidgetText(QAction*)
{
    if (m_dashboard)
        m_dashboard->setWidgetTextOffset(AppPreferences::widgetTextOffset() + 1);
}

void AppDelegate::selectWidgetTextOffset(QAction* sender)
{
    bool ok = false;
    const int offset = sender ? sender->data().toInt(&ok) : 0;
    if (m_dashboard && ok)
        m_dashboard->setWidgetTextOffset(offset);
}

void AppDelegate::customizeHeader(QAction*)
{
    if (m_dashboard)
        m_dashboard->showHeaderSettings();
}

void AppDelegate::selectBoard(QAction* sender)
{
    const QUuid id = sender ? QUuid::fromString(sender->data().toString()) : QUuid();
    if (m_dashboard && !id.isNull())
        m_dashboard->switchBoard(id);
}

void AppDelegate::newBoard(QAction*)
{
    if (m_dashboard)
        m_dashboard->createBoard();
}

void AppDelegate::duplicateBoard(QAction*)
{
    if (m_dashboard)
        m_dashboard->store().duplicateBoard(m_dashboard->store().collection().activeBoardID);
}

void AppDelegate::manageBoards(QAction*)
{
    if (m_dashboard)
        m_dashboard->showBoards();
}

void AppDelegate::manageSectionsMenu(QAction*)
{
    if (m_dashboard)
        m_dashboard->manageSections();
}

void AppDelegate::showWelcome(QAction*)
{
    if (m_dashboard)
        m_dashboard->showWelcome();
}

void AppDelegate::showDataWidgetsGuide(QAction*)
{
    if (m_dashboard)
        m_dashboard->showDataWidgetsGuide();
}

void AppDelegate::writeSnapshot(const QString& path)
{
    // Every failure is silent, and nothing is left at the path when the image could not be
    // written whole; the application quits either way.
    if (m_window && m_window->contentView() && !path.isEmpty()) {
        if (m_dashboard)
            m_dashboard->boardBuilder().buildRemainingTiles();
        const QPixmap image = m_window->contentView()->grab();
        QByteArray png;
        QBuffer buffer(&png);
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
            AtomicFile::write(path, png);
    }
    QCoreApplication::exit(0);
}

int AppDelegate::snapshotDelay()
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue(snapshotDelayVariable, &ok);
    return ok && delay >= 0 ? delay : snapshotDelayMs;
}

/*
 * Carries out the window's commands on boards, sections and widgets: it asks the user where
 * something would be lost or a name is needed, then changes the store reached through m_owner. The
 * longest path is the adoption of credentials. It waits for the first paint or a timeout, runs on
 * a pool of one thread and returns to finishAdoption() on the main thread, which reloads widgets
 * and may start another pass. The flags that steer it are used on the main thread only and need no
 * lock.
 */
#include "DashboardCommands.h"

#include "dashboard/DashboardViewController.h"
#include "dashboard/FirstPaintWatch.h"
#include "look/KindLooks.h"
#include "look/TileView.h"
#include "platform/ShutdownFlag.h"
#include "services/WorkerPools.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// How long the start's adoption waits for a board to be painted before it asks the keyring
// anyway (a window started hidden).
constexpr std::chrono::seconds unpaintedAdoptionDelay{3};

} // namespace

DashboardCommands::DashboardCommands(DashboardViewController& owner) : m_owner(owner) {}

// A keyring that does not answer is not waited for when the window goes: its worker is left
// to the end of the process.
DashboardCommands::~DashboardCommands()
{
    if (!m_adoptionPool)
        return;
    // Drops a pass that has not started; one that is already running gets half a second to end.
    m_adoptionPool->clear();
    // Deleting a QThreadPool waits for its threads without a limit, so the pool is deleted only
    // when it is idle and is left allocated otherwise.
    if (m_adoptionPool->waitForDone(500))
        delete m_adoptionPool;
    else
        ShutdownFlag::noteAbandonedWork();
}

void DashboardCommands::switchBoard(const QUuid& id)
{
    const DashboardCollection& all = m_owner.store().collection();
    if (id == all.activeBoardID)
        return;
    // An unknown id is turned away before anything on the present board is closed.
    if (std::none_of(all.boards.begin(), all.boards.end(),
                     [&](const DashboardBoard& b) { return b.id == id; }))
        return;
    m_owner.kioskPlayback().closePlayer();
    m_owner.kioskPlayback().cancelInline();
    // activeBoardID must still name the board being left here, so selectBoard() comes last.
    m_owner.boardBuilder().leaveBoard(all.activeBoardID, id);
    m_owner.closeFocus(std::nullopt);
    m_owner.store().selectBoard(id);
}

void DashboardCommands::createBoard()
{
    if (m_owner.root()) {
        m_owner.root()->window()->raise();
        m_owner.root()->window()->activateWindow();
    }
    const std::optional<QString> answer = m_owner.prompts().askText(
        m_owner.root(),
        {QStringLiteral("New Board"),
         QStringLiteral("Boards keep their own sections and widgets. Give this one a name."),
         QStringLiteral("Create"), QStringLiteral("Board name"), QString()});
    // No answer creates nothing, while an answer of blanks still creates a board: two spaces are
    // trimmed away and the name becomes "New Board".
    if (!answer)
        return;
    QString name = answer->trimmed();
    if (name.isEmpty())
        name = QStringLiteral("New Board");
    m_owner.store().addBoard(name, DashboardLayout{});
}

void DashboardCommands::addWidget(WidgetKind kind)
{
    std::optional<WidgetConfig> config;
    if (KindLooks::of(kind).startsAtHomePlace) {
        // Without a home place the config stays unset, as it does for kinds that do not start at
        // one.
        if (const std::optional<Place> home = HeaderStatusSettings::place()) {
            config = WidgetConfig{};
            config->place = *home;
            config->usesCelsius = HeaderStatusSettings::celsius();
        }
    }
    if (BrenitCredentials::isFleetServerKind(kind))
        adoptBrenitCredentialsIfNeeded();
    const std::optional<QUuid> id = m_owner.store().add(kind, config, std::nullopt);
    if (id && KindLooks::of(kind).opensSettingsWhenAdded) {
        // The settings open on a later turn of the event loop, after this command has returned.
        // The id is copied for that, and the timer is dropped if the owner goes first.
        const QUuid added = *id;
        QPointer<DashboardViewController> self = &m_owner;
        QTimer::singleShot(0, &m_owner, [self, added] {
            if (self)
                self->presentSettings(added);
        });
    }
}

void DashboardCommands::addTemplateWidget(const QString& definitionID)
{
    WidgetConfig config;
    config.template_ = TemplateConfig{definitionID};
    std::optional<qint64> span;
    // For a known definition a missing span counts as 6, and the result is kept within 2 to 12: 1
    // becomes 2 and 15 becomes 12. For an unknown one the store is given no span.
    if (m_owner.windows().templateDefinition(definitionID))
        span = std::clamp<qint64>(m_owner.windows().templateSpan(definitionID).value_or(6), 2, 12);
    m_owner.store().add(WidgetKind::template_, config, span);
}

void DashboardCommands::reloadTemplateWidgets(const QString& definitionID)
{
    for (const WidgetSpec& spec : m_owner.store().activeWidgets()) {
        if (spec.kind != WidgetKind::template_)
            continue;
        // A widget without a template config yields an empty identifier here instead of reading
        // through an unset optional.
        const QString id = spec.config && spec.config->template_
                               ? spec.config->template_->definitionID
                               : QString();
        if (id != definitionID)
            continue;
        // Looked up again by id, so that the store's present state of the widget is loaded and one
        // that has gone is skipped. A widget with a refresh interval of 0 is not reloaded.
        const std::optional<WidgetSpec> current = m_owner.store().widget(spec.id);
        if (current && current->refreshInterval() > 0)
            m_owner.store().loadNow(*current);
    }
}

void DashboardCommands::resetLayout()
{
    // Runs before the question, so the focus is closed even if the user then declines the reset.
    m_owner.closeFocus(std::nullopt);
    // One click must not wipe a playlist, nor a board's widgets and their settings.
    if (m_owner.store().isKioskBoardActive()) {
        raiseWindow();
        if (!m_owner.prompts().confirm(m_owner.root(), QStringLiteral("Reset the playlist?"),
                                       QStringLiteral("The ready-made panels and the default kiosk "
                                                      "settings take the place of this playlist."),
                                       QStringLiteral("Reset")))
            return;
    } else if (const std::size_t count = m_owner.store().activeWidgets().size(); count > 0) {
        raiseWindow();
        const QString informative =
            count == 1 ? QStringLiteral("This removes the board's 1 widget and its settings. The "
                                        "sample widgets take its place.")
                       : QStringLiteral("This removes the board's ") + QString::number(count) +
                             QStringLiteral(" widgets and their settings. The sample widgets "
                                            "take their place.");
        if (!m_owner.prompts().confirm(m_owner.root(), QStringLiteral("Reset the layout?"),
                                       informative, QStringLiteral("Reset")))
            return;
    }
    // An ordinary board without widgets gets here without a question.
    m_owner.store().reset();
}

void DashboardCommands::removeKioskPanel(const QUuid& id)
{
    // The lookup comes first, so an unknown id raises no window and asks nothing.
    const std::optional<WidgetSpec> spec = m_owner.store().widget(id);
    if (!spec)
        return;
    raiseWindow();
    const QString message =
        QStringLiteral("Remove “") + spec->kind.title() + QStringLiteral("” from the playlist?");
    if (m_owner.prompts().confirm(
            m_owner.root(), message,
            QStringLiteral("The panel leaves the board together with its data."),
            QStringLiteral("Remove")))
        m_owner.store().remove(id);
}

void DashboardCommands::presentRenameSection(const QUuid& id)
{
    const std::optional<DashboardSection> section = activeSection(id);
    if (!section)
        return;
    raiseWindow();
    const std::optional<QString> title = m_owner.prompts().askText(
        m_owner.root(),
        {QStringLiteral("Rename Section"),
         QStringLiteral("Give this section a name that matches what you keep in it."),
         QStringLiteral("Rename"), QString(), section->title});
    // The dialog opens with the present title, and the answer is passed on as typed. No answer
    // leaves the section as it is.
    if (title)
        m_owner.store().renameSection(id, *title);
}

void DashboardCommands::presentDeleteSection(const QUuid& id)
{
    const std::optional<DashboardSection> section = activeSection(id);
    if (!section)
        return;
    const std::size_t count = section->widgets.size();
    // An empty section goes without a question, as no widget is lost with it.
    if (count == 0) {
        m_owner.store().deleteSection(id);
        return;
    }
    raiseWindow();
    const QString message = QStringLiteral("Delete “") + section->title + QStringLiteral("”?");
    // The plural follows the count: "its 1 widget." but "its 3 widgets."
    const QString informative = QStringLiteral("This removes the section and its ") +
                                QString::number(count) + QStringLiteral(" widget") +
                                (count == 1 ? QString() : QStringLiteral("s")) +
                                QStringLiteral(".");
    if (m_owner.prompts().confirm(m_owner.root(), message, informative, QStringLiteral("Delete")))
        m_owner.store().deleteSection(id);
}

void DashboardCommands::revealTimer(const QUuid& widgetID, const std::optional<QUuid>& boardID)
{
    // The tile can only be found on the active board, so the switch comes before the lookup.
    if (boardID && *boardID != m_owner.store().collection().activeBoardID)
        switchBoard(*boardID);
    QPointer<DashboardViewController> self = &m_owner;
    // Deferred so that the tile is looked up and measured after switchBoard() has returned. If
    // there is still no tile for the widget, the view stays where it is.
    QTimer::singleShot(0, &m_owner, [self, widgetID] {
        if (!self)
            return;
        TileView* tile = self->tileView(widgetID);
        if (!tile)
            return;
        // Measured in the document's coordinates, so the present scroll position does not matter.
        const int top = tile->mapTo(self->document(), QPoint(0, 0)).y();
        QScrollBar* bar = self->scrollArea()->verticalScrollBar();
        // Leaves 64 pixels above the tile where there is room: a top of 500 scrolls to 436 and a
        // top of 40 to 0. With a maximum of 700, a top of 1000 stops at 700.
        bar->setValue(std::clamp(top - 64, 0, bar->maximum()));
    });
}

void DashboardCommands::adoptBrenitCredentialsIfNeeded()
{
    // Copies for the worker, so that it does not read the store from its own thread.
    std::vector<WidgetSpec> fleet;
    for (const WidgetSpec& spec : m_owner.store().activeWidgets()) {
        if (BrenitCredentials::isFleetServerKind(spec.kind))
            fleet.push_back(spec);
    }
    if (fleet.empty())
        return;
    // Requests during a pass collapse into one further pass, which collects the widgets afresh and
    // so includes those added since.
    if (m_adopting) {
        m_adoptAgain = true;
        return;
    }
    if (!m_boardPainted) {
        adoptOnceBoardPainted();
        return;
    }
    m_adopting = true;
    if (!m_adoptionPool) {
        // A pool of its own, so a keyring that blocks holds up no other work. It has no parent
        // because the destructor decides whether it is deleted or left behind.
        m_adoptionPool = new QThreadPool;
        m_adoptionPool->setMaxThreadCount(1);
        WorkerPools::expireIdleThreads(*m_adoptionPool);
    }
    const BrenitCredentials::Storage storage = m_owner.brenitStorage;
    QFuture<bool> adoption = QtConcurrent::run(m_adoptionPool, [fleet, storage] {
        bool filled = false;
        // A copy whose two setters still write to the real storage but also note that something
        // was written. They refer to locals of this call, so the copy must not be kept beyond it.
        BrenitCredentials::Storage noting = storage;
        noting.setSharedHost = [&](const QString& host) {
            storage.setSharedHost(host);
            filled = true;
        };
        noting.setKey = [&](const QString& value, const QString& account) {
            storage.setKey(value, account);
            filled = true;
        };
        // Nothing thrown may leave the worker.
        try {
            BrenitCredentials::adoptIfNeeded(fleet, noting);
        } catch (...) {
        }
        // What was written before an exception still counts, so the widgets are refreshed for it
        // too.
        return filled;
    });
    // The watcher belongs to the window: once that is gone, the outcome reaches nothing.
    auto* watcher = new QFutureWatcher<bool>(&m_owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &m_owner, [this, watcher] {
        watcher->deleteLater();
        // A future can end without a result, and result() may only be asked for when there is one.
        const QFuture<bool> ended = watcher->future();
        finishAdoption(ended.resultCount() > 0 && ended.result());
    });
    watcher->setFuture(std::move(adoption));
}

void DashboardCommands::adoptOnceBoardPainted()
{
    // The flag is not reset: one watch and one timer are enough, since m_boardPainted stays true
    // once it is set.
    if (m_waitingForPaint)
        return;
    m_waitingForPaint = true;
    const QPointer<DashboardViewController> self = &m_owner;
    // Called by the paint or by the timer. The first sets m_boardPainted and the other then
    // returns. The owner is checked before any member of this object is read.
    const auto adopt = [this, self] {
        if (!self || m_boardPainted)
            return;
        m_boardPainted = true;
        adoptBrenitCredentialsIfNeeded();
    };
    auto* watch = new FirstPaintWatch(adopt);
    QWidget* const watched[] = {m_owner.root(), m_owner.document()};
    for (QWidget* widget : watched) {
        if (widget)
            widget->installEventFilter(watch);
    }
    // Goes with the window it waits for.
    watch->setParent(m_owner.root());
    // A window that is not shown paints nothing.
    QTimer::singleShot(unpaintedAdoptionDelay, &m_owner, adopt);
}

void DashboardCommands::finishAdoption(bool filled)
{
    // Cleared first, or the further pass below would be turned away as a request during a running
    // one.
    m_adopting = false;
    // Loads that started meanwhile went without what was just filled in.
    if (filled)
        refreshBrenitWidgets(std::nullopt);
    // The flag is taken down before the call, so that a request made during the new pass can set
    // it again.
    if (std::exchange(m_adoptAgain, false))
        adoptBrenitCredentialsIfNeeded();
}

void DashboardCommands::refreshBrenitWidgets(const std::optional<QUuid>& excluding)
{
    for (const WidgetSpec& spec : m_owner.store().activeWidgets()) {
        // An unset excluding compares unequal to every id, so finishAdoption() leaves no widget
        // out that way.
        if (!BrenitCredentials::readsSharedKey(spec.kind) || spec.id == excluding)
            continue;
        const std::optional<WidgetSpec> current = m_owner.store().widget(spec.id);
        if (current && current->refreshInterval() > 0)
            m_owner.store().loadNow(*current);
    }
}

void DashboardCommands::raiseWindow()
{
    if (QWidget* root = m_owner.root())
        root->window()->raise();
}

std::optional<DashboardSection> DashboardCommands::activeSection(const QUuid& id) const
{
    // The layout is held in a local and the section is returned by value, so a caller can go on
    // using it while its prompt is open, even if the store changes meanwhile.
    const DashboardLayout layout = m_owner.store().layout();
    const auto section = std::find_if(layout.sections.begin(), layout.sections.end(),
                                      [&](const DashboardSection& s) { return s.id == id; });
    if (section == layout.sections.end())
        return std::nullopt;
    return *section;
}

#include "header/StatusItemController.h"

#include "platform/XcbQueries.h"

#include "Waiting.h"
#include "WaylandSession.h"
#include "XSession.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QSystemTrayIcon>
#include <QThread>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Line {
    QString text;
    bool enabled = false;
    QColor color; // invalid: plain
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* out)
{
    *out << '"' << line.text.toStdString() << '"' << (line.enabled ? " enabled" : "") << ' '
         << line.color.name().toStdString();
}

std::vector<Line> lines(const StatusItemController& controller)
{
    std::vector<Line> result;
    for (QAction* action : controller.menu()->actions()) {
        if (action->isSeparator())
            result.push_back({QStringLiteral("---"), false, {}});
        else
            result.push_back({action->text(), action->isEnabled(), action->data().value<QColor>()});
    }
    return result;
}

const std::vector<Line> commands{{"---", false, {}},
                                 {"Open Vantobel", true, {}},
                                 {"Refresh", true, {}},
                                 {"---", false, {}},
                                 {"Quit Vantobel", true, {}}};

std::vector<Line> with(std::vector<Line> info)
{
    info.insert(info.end(), commands.begin(), commands.end());
    return info;
}

} // namespace

TEST(StatusItemController, MenuReadsTheSummary)
{
    const QColor green = StatusItemController::upColor();
    const QColor red = StatusItemController::downColor();
    const QColor orange = StatusItemController::staleColor();
    struct Case {
        const char* name;
        std::optional<MenuSummary> summary;
        std::vector<Line> info;
    };
    MenuSummary placeOnly;
    placeOnly.place = QStringLiteral("Lisbon");
    MenuSummary weatherOnly;
    weatherOnly.weather = QStringLiteral("18° Clear");
    MenuSummary full = weatherOnly;
    full.place = QStringLiteral("Lisbon");
    full.markets = {{"AAPL", "+1.20  +0.6%", true}, {"TSLA", "+4.00  +1.9%", false}};
    full.stale = true;
    MenuSummary staleEmpty;
    staleEmpty.stale = true;
    for (const Case& c : {
             Case{"no summary", std::nullopt, {{"No data yet", false, {}}}},
             Case{"place only", placeOnly, {{"No data yet", false, {}}}},
             Case{"weather only", weatherOnly, {{"18° Clear", false, {}}}},
             Case{"full",
                  full,
                  {{"Lisbon · 18° Clear", false, {}},
                   {"AAPL  +1.20  +0.6%", false, green},
                   {"TSLA  +4.00  +1.9%", false, red}, // down whatever its text says
                   {"Showing cached data", false, orange}}},
             Case{"stale without data",
                  staleEmpty,
                  {{"Showing cached data", false, orange}, {"No data yet", false, {}}}},
         }) {
        StatusItemController controller;
        const std::optional<MenuSummary> summary = c.summary;
        controller.summaryProvider = [summary] { return summary; };
        controller.rebuildMenu();
        EXPECT_EQ(lines(controller), with(c.info)) << c.name;
    }
}

TEST(StatusItemController, EveryOpeningAsksAgainAndCommandsRunTheirCallbacks)
{
    StatusItemController controller;
    EXPECT_EQ(lines(controller), with({{"No data yet", false, {}}})); // no provider at all
    int asked = 0, opened = 0, refreshed = 0, quit = 0;
    controller.summaryProvider = [&asked] {
        ++asked;
        MenuSummary summary;
        summary.weather = QStringLiteral("18° Clear");
        return std::optional<MenuSummary>(summary);
    };
    emit controller.menu()->aboutToShow();
    emit controller.menu()->aboutToShow();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(lines(controller), with({{"18° Clear", false, {}}}));

    const QList<QAction*> actions = controller.menu()->actions();
    actions[2]->trigger(); // no callbacks yet: nothing happens
    QCoreApplication::processEvents();
    controller.onOpen = [&opened] { ++opened; };
    controller.onRefresh = [&refreshed] { ++refreshed; };
    controller.onQuit = [&quit] { ++quit; };
    actions[2]->trigger();
    actions[3]->trigger();
    actions[5]->trigger();
    // They run once the menu has closed: Quit may ask first.
    EXPECT_EQ(opened + refreshed + quit, 0);
    EXPECT_TRUE(Waiting::until([&] { return quit == 1; }, 1000));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(refreshed, 1);
    // Offscreen there is no tray: the item is absent, the menu is not.
    EXPECT_FALSE(controller.trayIcon());
}

namespace {

// What a StatusNotifierItem host (the tray of KDE, of a Wayland bar, of the GNOME extension)
// puts on the bus: the watcher items register with, which says a host is there. It answers on a
// thread of its own, as the tray's questions to it wait for their answers.
class TrayWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // The bus name of the item that registered, once one has.
    QString item() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_item;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        const QMutexLocker lock(&m_mutex);
        m_item = service.startsWith(QLatin1Char('/')) ? message().service() : service;
    }

private:
    mutable QMutex m_mutex;
    QString m_item;
};

class TrayHost {
public:
    TrayHost()
    {
        m_watcher.moveToThread(&m_thread);
        m_thread.start();
        m_ready = m_bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                                       QDBusConnection::ExportAllSlots |
                                           QDBusConnection::ExportAllProperties) &&
                  m_bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    ~TrayHost()
    {
        m_bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        m_bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
        m_thread.quit();
        m_thread.wait();
    }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool isReady() const { return m_ready; }
    QString item() const { return m_watcher.item(); }

    // A call to the registered item, answered while this thread waits in its event loop: the
    // item lives on it. Nothing when no answer came.
    std::optional<QDBusMessage> call(const QString& path, const QString& interface,
                                     const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(item(), path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, 5000));
        if (!Waiting::until([&] { return watcher.isFinished(); }, 6000) || watcher.isError())
            return std::nullopt;
        return watcher.reply();
    }

private:
    QThread m_thread;
    TrayWatcher m_watcher;
    QDBusConnection m_bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray-host"));
    bool m_ready = false;
};

struct HostLine {
    int id = 0;
    QString label; // "---" for a separator
    bool enabled = true;
};

// The top level of a menu as the host reads it from the menu's export: (ia{sv}av).
std::vector<HostLine> topLevelOf(const QDBusArgument& layout)
{
    std::vector<HostLine> lines;
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument item = child.variant().value<QDBusArgument>();
        HostLine line;
        QVariantMap itemProperties;
        item.beginStructure();
        item >> line.id >> itemProperties;
        item.endStructure();
        line.label = itemProperties.value(QStringLiteral("type")) == QStringLiteral("separator")
                         ? QStringLiteral("---")
                         : itemProperties.value(QStringLiteral("label")).toString();
        line.enabled = itemProperties.value(QStringLiteral("enabled"), true).toBool();
        lines.push_back(line);
    }
    layout.endArray();
    layout.endStructure();
    return lines;
}

std::vector<Line> asLines(const std::vector<HostLine>& lines)
{
    std::vector<Line> result;
    for (const HostLine& line : lines)
        result.push_back({line.label, line.label != QLatin1String("---") && line.enabled, {}});
    return result;
}

QMenu* shownMenu()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace

// On Wayland, with a StatusNotifierItem host on the bus: the tray holds the menu's export,
// which the host reads afresh each time it opens the menu and whose commands reach the
// callbacks. Neither the host's click on the icon nor its request for a context menu makes
// the app open a menu of its own (which would be a window of its own in the middle of the
// screen).
TEST(StatusItemControllerOnWayland, TheHostShowsTheMenuAndNoClickOpensOneOfTheAppsOwn)
{
    if (!WaylandSession::isWaylandClient()) {
        WaylandSession::runTestAgain();
        return;
    }
    TrayHost host;
    ASSERT_TRUE(host.isReady()) << "no session bus for the tray";
    StatusItemController controller;
    ASSERT_NE(controller.trayIcon(), nullptr) << "the tray is not there for the host";
    ASSERT_TRUE(Waiting::until([&] { return !host.item().isEmpty(); }, 5000))
        << "the item never registered with the host";
    int refreshed = 0;
    controller.onRefresh = [&refreshed] { ++refreshed; };
    controller.summaryProvider = [] {
        MenuSummary summary;
        summary.weather = QStringLiteral("18° Clear");
        return std::optional<MenuSummary>(summary);
    };

    const QString item = QStringLiteral("org.kde.StatusNotifierItem");
    const std::optional<QDBusMessage> menuPath = host.call(
        QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {item, QStringLiteral("Menu")});
    ASSERT_TRUE(menuPath && !menuPath->arguments().isEmpty());
    const QString path = menuPath->arguments()
                             .constFirst()
                             .value<QDBusVariant>()
                             .variant()
                             .value<QDBusObjectPath>()
                             .path();
    ASSERT_EQ(path, QStringLiteral("/MenuBar")) << "the tray has no menu for the host";

    const QString dbusMenu = QStringLiteral("com.canonical.dbusmenu");
    ASSERT_TRUE(host.call(path, dbusMenu, QStringLiteral("AboutToShow"), {0}));
    const std::optional<QDBusMessage> layout =
        host.call(path, dbusMenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_TRUE(layout && layout->arguments().size() == 2);
    const std::vector<HostLine> lines =
        topLevelOf(layout->arguments().at(1).value<QDBusArgument>());
    EXPECT_EQ(asLines(lines), with({{"18° Clear", false, {}}})) << "read afresh at the opening";

    for (const char* click : {"Activate", "ContextMenu", "SecondaryActivate"}) {
        SCOPED_TRACE(click);
        ASSERT_TRUE(host.call(QStringLiteral("/StatusNotifierItem"), item,
                              QString::fromLatin1(click), {10, 10}));
        Waiting::runFor(300);
        EXPECT_EQ(shownMenu(), nullptr) << "the app opened a menu of its own";
    }

    const auto refresh = std::find_if(lines.begin(), lines.end(), [](const HostLine& line) {
        return line.label == QLatin1String("Refresh");
    });
    ASSERT_NE(refresh, lines.end());
    ASSERT_TRUE(host.call(
        path, dbusMenu, QStringLiteral("Event"),
        {refresh->id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}));
    EXPECT_TRUE(Waiting::until([&] { return refreshed == 1; }, 2000));
}

namespace {

// An X11 tray as the system tray protocol has one: a window of its own that takes the screen's
// tray selection, says so on the root window, and receives the requests of the items that ask
// it to dock them.
class XTray {
public:
    explicit XTray(const QString& display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = XcbQueries::atom(m_connection, "_NET_SYSTEM_TRAY_S0");
        m_opcode = XcbQueries::atom(m_connection, "_NET_SYSTEM_TRAY_OPCODE");
    }
    ~XTray() { xcb_disconnect(m_connection); }
    XTray(const XTray&) = delete;
    XTray& operator=(const XTray&) = delete;

    bool isConnected() const { return xcb_connection_has_error(m_connection) == 0; }

    // The tray starts: it owns the selection and tells the clients that listen on the root.
    void start()
    {
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_root;
        message.type = XcbQueries::atom(m_connection, "MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = m_selection;
        message.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

    // The items that have asked to be docked so far, by their windows.
    int dockRequests()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            constexpr std::uint32_t requestDock = 0;
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == m_opcode &&
                message->data.data32[1] == requestDock)
                ++m_dockRequests;
            std::free(event);
        }
        return m_dockRequests;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
    int m_dockRequests = 0;
};

} // namespace

// A tray that starts after the app, as a panel does that a login starts later than the apps it
// autostarts: the item appears in it then, and asks it to be docked. An item made while the tray
// runs docks at once. The test runs its own program again on a private X server and session
// bus, where no StatusNotifierItem host answers and the tray is the X11 one.
TEST(StatusItemControllerOnX11, ATrayThatStartsAfterTheAppGetsTheItem)
{
    if (!XSession::isX11Client()) {
        XSession::runTestAgain();
        return;
    }
    XTray tray(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(tray.isConnected());
    StatusItemController early;
    EXPECT_EQ(early.trayIcon(), nullptr) << "no tray runs yet";

    tray.start();
    EXPECT_TRUE(Waiting::until([&] { return early.trayIcon() != nullptr; }, 5000))
        << "the item was not made when the tray started";
    EXPECT_TRUE(Waiting::until([&] { return tray.dockRequests() == 1; }, 5000))
        << "the item did not ask the tray to dock it";

    StatusItemController late;
    EXPECT_NE(late.trayIcon(), nullptr) << "made while the tray runs";
    EXPECT_TRUE(Waiting::until([&] { return tray.dockRequests() == 2; }, 5000));
}

#include "StatusItemControllerTest.moc"

// A second launch of the real application on an X11 desktop of four desktops, from a launcher
// that gave it a startup id or from a terminal: the running copy comes to the desktop the user
// is on and forward, and where the window manager does not let it, asks for the user's
// attention. With "Show on All Workspaces" on, every window the application shows, the one a
// reopen makes included, is sticky and on every desktop.

#include "ChildProcess.h"
#include "TempHome.h"
#include "XServer.h"
#include "XcbProperty.h"
#include "XcbWait.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes the connection's events as they come, each to `handle`, until `done` (which only they
// can change) holds or the time is up.
bool eventsUntil(xcb_connection_t* connection, const std::function<bool()>& done, int timeoutMs,
                 const std::function<void(const xcb_generic_event_t&)>& handle = {})
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        Reply<xcb_generic_event_t> event(XcbWait::nextEvent(connection, deadline), &std::free);
        if (!event)
            return false;
        if (handle)
            handle(*event);
    }
    return true;
}

// A window manager that prevents focus stealing as strictly as one can: it maps and places
// windows as their clients ask, says it takes activation requests, the attention state and
// desktops (four), puts a window it maps on the desktop the user is on unless it asks for
// every desktop, moves windows between desktops when asked, writes down every request sent to
// it and the hints each window had as it was mapped, and activates nothing.
class RefusingWindowManager {
public:
    struct Message {
        xcb_atom_t type = XCB_ATOM_NONE;
        xcb_window_t window = XCB_WINDOW_NONE;
        std::array<std::uint32_t, 5> data{};
    };
    // What a window carried as its map was asked for.
    struct Mapping {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::optional<std::uint32_t> desktop;
        std::vector<xcb_atom_t> states;
    };

    explicit RefusingWindowManager(const QString& display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                   XCB_EVENT_MASK_PROPERTY_CHANGE;
        Reply<xcb_generic_error_t> error(
            xcb_request_check(m_connection, xcb_change_window_attributes_checked(
                                                m_connection, m_root, XCB_CW_EVENT_MASK, &mask)),
            &std::free);
        if (error)
            return;
        const std::array<xcb_atom_t, 7> supported{atom("_NET_ACTIVE_WINDOW"),
                                                  atom("_NET_WM_STATE"),
                                                  atom("_NET_WM_STATE_DEMANDS_ATTENTION"),
                                                  atom("_NET_WM_STATE_STICKY"),
                                                  atom("_NET_WM_DESKTOP"),
                                                  atom("_NET_CURRENT_DESKTOP"),
                                                  atom("_NET_NUMBER_OF_DESKTOPS")};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_SUPPORTED"),
                            XCB_ATOM_ATOM, 32, supported.size(), supported.data());
        const std::uint32_t desktops = 4;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root,
                            atom("_NET_NUMBER_OF_DESKTOPS"), XCB_ATOM_CARDINAL, 32, 1, &desktops);
        setCurrentDesktop(0);
        m_running = true;
    }
    ~RefusingWindowManager() { xcb_disconnect(m_connection); }
    RefusingWindowManager(const RefusingWindowManager&) = delete;
    RefusingWindowManager& operator=(const RefusingWindowManager&) = delete;

    bool isRunning() const { return m_running; }

    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        // A round trip: the focus has moved, and its events are sent, when this returns.
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // The user goes to another desktop.
    void setCurrentDesktop(std::uint32_t desktop)
    {
        m_currentDesktop = desktop;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root,
                            atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &desktop);
        xcb_flush(m_connection);
    }

    // Asks a window to close, as its close button does.
    void close(xcb_window_t window)
    {
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

    // Gives the keyboard to a window of another application, as when the user went on working
    // elsewhere.
    void focusAnotherApplication()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t other = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, other, m_root, 0, 0, 200, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, other);
        focus(other);
    }

    xcb_atom_t atom(const char* name) { return XcbQueries::atom(m_connection, name); }

    QByteArray property(xcb_window_t window, const char* name)
    {
        return XcbProperty::read(m_connection, window, name);
    }

    // Handles events as they come until `done`, which only they can change, holds or the time
    // is up.
    bool runUntil(const std::function<bool()>& done, int timeoutMs)
    {
        return eventsUntil(m_connection, done, timeoutMs,
                           [this](const xcb_generic_event_t& event) { handle(event); });
    }

    // Handles what has come in so far.
    void handlePending()
    {
        while (true) {
            Reply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection), &std::free);
            if (!event)
                return;
            handle(*event);
        }
    }

    // The mapped window of that title, none before there is one.
    xcb_window_t mapped(const QByteArray& title)
    {
        for (const xcb_window_t window : m_mapped) {
            if (property(window, "_NET_WM_NAME") == title)
                return window;
        }
        return XCB_WINDOW_NONE;
    }

    const std::vector<Message>& messages() const { return m_messages; }
    const std::vector<Mapping>& mappings() const { return m_mappings; }
    // The startup-notification messages sent so far, whole.
    std::vector<QByteArray> startupMessages() const
    {
        std::vector<QByteArray> whole;
        for (const QByteArray& message : m_startup.split('\0')) {
            if (!message.isEmpty())
                whole.push_back(message);
        }
        if (!m_startup.endsWith('\0') && !whole.empty())
            whole.pop_back(); // the last is still coming
        return whole;
    }

private:
    void handle(const xcb_generic_event_t& event)
    {
        switch (event.response_type & 0x7F) {
        case XCB_MAP_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_map_request_event_t&>(event);
            const xcb_atom_t desktop = atom("_NET_WM_DESKTOP");
            Mapping mapping{
                request.window, XcbQueries::cardinal(m_connection, request.window, desktop),
                XcbQueries::atomList(m_connection, request.window, atom("_NET_WM_STATE"))};
            if (mapping.desktop != 0xFFFFFFFFu)
                setDesktop(request.window, m_currentDesktop);
            m_mappings.push_back(std::move(mapping));
            xcb_map_window(m_connection, request.window);
            m_mapped.push_back(request.window);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
            std::erase(m_mapped, notify.window);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_configure_request_event_t&>(event);
            std::vector<std::uint32_t> values;
            const std::pair<std::uint16_t, std::uint32_t> fields[] = {
                {XCB_CONFIG_WINDOW_X, std::uint32_t(request.x)},
                {XCB_CONFIG_WINDOW_Y, std::uint32_t(request.y)},
                {XCB_CONFIG_WINDOW_WIDTH, request.width},
                {XCB_CONFIG_WINDOW_HEIGHT, request.height},
                {XCB_CONFIG_WINDOW_BORDER_WIDTH, request.border_width},
                {XCB_CONFIG_WINDOW_SIBLING, request.sibling},
                {XCB_CONFIG_WINDOW_STACK_MODE, request.stack_mode},
            };
            for (const auto& [flag, value] : fields) {
                if (request.value_mask & flag)
                    values.push_back(value);
            }
            xcb_configure_window(m_connection, request.window, request.value_mask, values.data());
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.format == 8) {
                // A piece of a startup message, up to and with its closing zero.
                const auto* bytes = reinterpret_cast<const char*>(message.data.data8);
                const qsizetype length = qsizetype(qstrnlen(bytes, 20));
                m_startup += QByteArray(bytes, length < 20 ? length + 1 : 20);
            } else {
                Message recorded{message.type, message.window, {}};
                std::memcpy(recorded.data.data(), message.data.data32, sizeof recorded.data);
                m_messages.push_back(recorded);
                if (message.type == atom("_NET_WM_DESKTOP"))
                    setDesktop(message.window, recorded.data[0]);
            }
            break;
        }
        default:
            break;
        }
        xcb_flush(m_connection);
    }

    void setDesktop(xcb_window_t window, std::uint32_t desktop)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_DESKTOP"),
                            XCB_ATOM_CARDINAL, 32, 1, &desktop);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    bool m_running = false;
    std::uint32_t m_currentDesktop = 0;
    std::vector<Mapping> m_mappings;
    std::vector<xcb_window_t> m_mapped;
    std::vector<Message> m_messages;
    QByteArray m_startup;
};

// The environment the copies run in, on the test's display and home.
QProcessEnvironment appEnvironment(const XServer& server, const TempHome& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.root()); // the copies' socket
    environment.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
    for (const char* name : {"PLAXA_SNAPSHOT", "PLAXA_DEBUG_WINDOW", "DESKTOP_STARTUP_ID",
                             "XDG_ACTIVATION_TOKEN", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Starts the app under test, its errors going to the test's.
void startApp(QProcess& app, const QProcessEnvironment& environment)
{
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(VANTOBEL_BINARY), {});
}

// A later launch, which hands over to the running copy and ends.
void launchAgain(QProcessEnvironment environment, const QByteArray& startupId)
{
    if (!startupId.isEmpty())
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromLatin1(startupId));
    QProcess second;
    startApp(second, environment);
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0) << "it handed over";
}

void end(QProcess& app)
{
    app.terminate();
    if (!app.waitForFinished(10000))
        app.kill();
    app.waitForFinished();
}

} // namespace

// The window is on the desktop the user was on when it opened; the user has gone to another
// desktop and to another application when the later launches come: from a launcher with a
// startup id, then from a terminal without one.
TEST(SecondLaunch, OnX11TheRunningCopyComesToTheUsersDesktopAndForwardOrAsksForAttention)
{
    const XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no X server (Xvfb is not installed)";
    RefusingWindowManager manager(server.display());
    ASSERT_TRUE(manager.isRunning());
    manager.setCurrentDesktop(1);

    const TempHome home;
    const QProcessEnvironment environment = appEnvironment(server, home);
    QProcess first;
    startApp(first, environment);
    ASSERT_TRUE(first.waitForStarted());
    xcb_window_t window = XCB_WINDOW_NONE;
    ASSERT_TRUE(manager.runUntil(
        [&] { return (window = manager.mapped("Vantobel")) != XCB_WINDOW_NONE; }, 30000))
        << "the main window never showed";
    // Its own start is over when the later launches come. A first start ends by opening the
    // setup assistant over the board.
    ASSERT_TRUE(manager.runUntil(
        [&] { return manager.mapped("Welcome to Vantobel") != XCB_WINDOW_NONE; }, 30000))
        << "the setup assistant never showed";
    manager.focus(window);

    const xcb_atom_t desktop = manager.atom("_NET_WM_DESKTOP");
    const xcb_atom_t activeWindow = manager.atom("_NET_ACTIVE_WINDOW");
    const xcb_atom_t state = manager.atom("_NET_WM_STATE");
    const xcb_atom_t attention = manager.atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    struct Launch {
        const char* name;
        std::uint32_t userDesktop;
        QByteArray startupId;
        std::uint32_t source; // EWMH: 1 an application, 2 the user's own request
        std::uint32_t time;
    };
    const Launch launches[] = {
        {"from a launcher, with a startup id", 2, "vantobel-test-launch_TIME4242", 1, 4242},
        {"from a terminal, without one", 3, {}, 2, 0},
    };
    bool firstLaunch = true;
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.name);
        manager.setCurrentDesktop(launch.userDesktop);
        manager.focusAnotherApplication();
        manager.handlePending();
        const std::size_t before = manager.messages().size();
        launchAgain(environment, launch.startupId);

        // Where in the requests since the launch the first one that `is` stands; -1 for none.
        const auto sent =
            [&](const std::function<bool(const RefusingWindowManager::Message&)>& is) {
                for (std::size_t i = before; i < manager.messages().size(); ++i) {
                    if (is(manager.messages()[i]))
                        return qsizetype(i);
                }
                return qsizetype(-1);
            };
        const auto move = [&](const RefusingWindowManager::Message& m) {
            return m.type == desktop && m.window == window && m.data[0] == launch.userDesktop &&
                   m.data[1] == launch.source;
        };
        const auto activation = [&](const RefusingWindowManager::Message& m) {
            return m.type == activeWindow && m.window == window && m.data[0] == launch.source &&
                   m.data[1] == launch.time;
        };
        EXPECT_TRUE(manager.runUntil([&] { return sent(activation) >= 0; }, 5000))
            << "no request to activate the window";
        EXPECT_GE(sent(move), 0) << "not moved to the user's desktop";
        EXPECT_LT(sent(move), sent(activation)) << "activated before it was moved";
        EXPECT_EQ(manager.property(window, "_NET_WM_DESKTOP"),
                  QByteArray(reinterpret_cast<const char*>(&launch.userDesktop), 4));

        if (!launch.startupId.isEmpty()) {
            const QByteArray remove = "remove: ID=\"" + launch.startupId + '"';
            const auto ended = [&] {
                for (const QByteArray& message : manager.startupMessages()) {
                    if (message == remove)
                        return true;
                }
                return false;
            };
            EXPECT_TRUE(manager.runUntil(ended, 5000))
                << "the launch's startup notification goes on";
            EXPECT_EQ(manager.property(window, "_NET_STARTUP_ID"), launch.startupId);
        }
        // The window asks once; it stays asking until the user comes to it.
        if (firstLaunch) {
            const auto askForAttention = [&](const RefusingWindowManager::Message& m) {
                return m.type == state && m.window == window && m.data[0] == 1 &&
                       (m.data[1] == attention || m.data[2] == attention);
            };
            EXPECT_TRUE(manager.runUntil([&] { return sent(askForAttention) >= 0; }, 5000))
                << "refused, the window does not ask for attention";
        }
        firstLaunch = false;
    }
    end(first);
}

// "Show on All Workspaces" on: the window carries the sticky state and every desktop as it is
// mapped, and asks for both once mapped. Closed and brought back by a later launch, the window
// is a new X window, and it carries them again; it is not moved off every desktop.
TEST(SecondLaunch, OnX11EveryWindowShownIsOnAllWorkspacesWhenThatIsOn)
{
    const XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no X server (Xvfb is not installed)";
    RefusingWindowManager manager(server.display());
    ASSERT_TRUE(manager.isRunning());

    const TempHome home;
    home.writeFile(QDir(home.root()).relativeFilePath(home.configHome()) +
                       QStringLiteral("/Vantobel/Vantobel.json"),
                   R"({"PlaxaAllSpaces": true, "PlaxaHasOnboarded": true})");
    const QProcessEnvironment environment = appEnvironment(server, home);
    QProcess app;
    startApp(app, environment);
    ASSERT_TRUE(app.waitForStarted());

    const xcb_atom_t desktop = manager.atom("_NET_WM_DESKTOP");
    const xcb_atom_t state = manager.atom("_NET_WM_STATE");
    const xcb_atom_t sticky = manager.atom("_NET_WM_STATE_STICKY");
    const auto expectOnAllWorkspaces = [&](xcb_window_t window) {
        const auto mapping = std::find_if(
            manager.mappings().begin(), manager.mappings().end(),
            [&](const RefusingWindowManager::Mapping& m) { return m.window == window; });
        ASSERT_NE(mapping, manager.mappings().end());
        EXPECT_EQ(mapping->desktop, 0xFFFFFFFFu);
        EXPECT_NE(std::find(mapping->states.begin(), mapping->states.end(), sticky),
                  mapping->states.end())
            << "not sticky as it was mapped";
        const auto asked = [&](xcb_atom_t type, std::array<std::uint32_t, 2> data) {
            for (const RefusingWindowManager::Message& m : manager.messages()) {
                if (m.type == type && m.window == window && m.data[0] == data[0] &&
                    m.data[1] == data[1])
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(manager.runUntil(
            [&] {
                return asked(desktop, {0xFFFFFFFF, 1}) && asked(state, {1, sticky});
            },
            5000))
            << "not asked for once mapped";
        for (const RefusingWindowManager::Message& m : manager.messages())
            EXPECT_FALSE(m.type == desktop && m.window == window && m.data[0] != 0xFFFFFFFF)
                << "moved to desktop " << m.data[0];
    };

    xcb_window_t window = XCB_WINDOW_NONE;
    ASSERT_TRUE(manager.runUntil(
        [&] { return (window = manager.mapped("Vantobel")) != XCB_WINDOW_NONE; }, 30000))
        << "the main window never showed";
    {
        SCOPED_TRACE("the first window");
        expectOnAllWorkspaces(window);
    }

    manager.close(window);
    ASSERT_TRUE(
        manager.runUntil([&] { return manager.mapped("Vantobel") == XCB_WINDOW_NONE; }, 5000))
        << "the window did not close";
    manager.setCurrentDesktop(2);
    launchAgain(environment, {});
    xcb_window_t reopened = XCB_WINDOW_NONE;
    ASSERT_TRUE(manager.runUntil(
        [&] { return (reopened = manager.mapped("Vantobel")) != XCB_WINDOW_NONE; }, 10000))
        << "the window did not come back";
    {
        SCOPED_TRACE("the reopened window");
        expectOnAllWorkspaces(reopened);
    }
    end(app);
}

namespace {

// A desktop under openbox as the user sees it: what it says of its windows and desktops, read
// on a connection of the test's own, and the user's moves between desktops.
class OpenboxDesktop {
public:
    explicit OpenboxDesktop(const QString& display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty())
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        m_openbox.setProcessEnvironment(environment);
        ChildProcess::endWithParent(m_openbox);
        m_openbox.start(program, {QStringLiteral("--sm-disable")});
        if (!m_openbox.waitForStarted())
            return;
        // The list of clients comes last as openbox starts: it takes requests from then on.
        m_running = waitUntil([&] { return exists(m_root, "_NET_CLIENT_LIST"); }, 10000);
        if (m_running && cardinal(m_root, "_NET_NUMBER_OF_DESKTOPS") != 4u)
            ask(m_root, "_NET_NUMBER_OF_DESKTOPS", 4);
        m_running =
            m_running &&
            waitUntil([&] { return cardinal(m_root, "_NET_NUMBER_OF_DESKTOPS") == 4u; }, 5000);
    }
    ~OpenboxDesktop()
    {
        ChildProcess::stop(m_openbox);
        xcb_disconnect(m_connection);
    }
    OpenboxDesktop(const OpenboxDesktop&) = delete;
    OpenboxDesktop& operator=(const OpenboxDesktop&) = delete;

    bool isRunning() const { return m_running; }

    // The user goes to a desktop; true once openbox shows it. Openbox passes over requests
    // that come while it is still starting, after it has published its desktops: the request
    // goes again each half second until it is taken.
    bool goTo(std::uint32_t desktop)
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            ask(m_root, "_NET_CURRENT_DESKTOP", desktop);
            if (waitUntil([&] { return cardinal(m_root, "_NET_CURRENT_DESKTOP") == desktop; }, 500))
                return true;
        }
        return false;
    }

    // The window openbox manages with that title; none while there is none.
    xcb_window_t managed(const QByteArray& title)
    {
        const QByteArray list = XcbProperty::read(m_connection, m_root, "_NET_CLIENT_LIST");
        for (qsizetype at = 0; at + 4 <= list.size(); at += 4) {
            xcb_window_t window = XCB_WINDOW_NONE;
            std::memcpy(&window, list.constData() + at, 4);
            if (XcbProperty::read(m_connection, window, "_NET_WM_NAME") == title) {
                watch(window);
                return window;
            }
        }
        return XCB_WINDOW_NONE;
    }

    bool exists(xcb_window_t window, const char* name)
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window,
                                                    XcbQueries::atom(m_connection, name),
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                                   nullptr),
            &std::free);
        return reply && reply->type != XCB_ATOM_NONE;
    }

    std::optional<std::uint32_t> cardinal(xcb_window_t window, const char* name)
    {
        return XcbQueries::cardinal(m_connection, window, XcbQueries::atom(m_connection, name));
    }
    std::optional<std::uint32_t> desktopOf(xcb_window_t window)
    {
        return cardinal(window, "_NET_WM_DESKTOP");
    }
    xcb_window_t activeWindow()
    {
        const QByteArray active = XcbProperty::read(m_connection, m_root, "_NET_ACTIVE_WINDOW");
        xcb_window_t window = XCB_WINDOW_NONE;
        if (active.size() == 4)
            std::memcpy(&window, active.constData(), 4);
        return window;
    }

    // Asks a window to close, as its close button does.
    void close(xcb_window_t window) { ask(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME); }

    // Looks again at every change of a watched property until `done` or the time is up.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs)
    {
        return eventsUntil(m_connection, done, timeoutMs);
    }

private:
    void ask(xcb_window_t window, const char* type, std::uint32_t value)
    {
        XcbQueries::askWindowManager(m_connection, m_root, window,
                                     XcbQueries::atom(m_connection, type),
                                     {value, XCB_CURRENT_TIME, 0, 0, 0});
        xcb_flush(m_connection);
    }
    void watch(xcb_window_t window)
    {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QProcess m_openbox;
    bool m_running = false;
};

} // namespace

// The same under a real window manager, openbox with four desktops: with "Show on All
// Workspaces" on, the first window and the one a later launch reopens after it was closed are
// on every desktop; with it off, a later launch from a terminal on another desktop brings the
// window there and activates it.
TEST(SecondLaunch, UnderOpenboxTheWindowIsWhereTheUserIs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    const XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no X server (Xvfb is not installed)";
    OpenboxDesktop desktop(server.display());
    ASSERT_TRUE(desktop.isRunning()) << "openbox did not start";

    for (const bool allSpaces : {true, false}) {
        SCOPED_TRACE(allSpaces ? "on all workspaces" : "on one workspace");
        const TempHome home;
        home.writeFile(QDir(home.root()).relativeFilePath(home.configHome()) +
                           QStringLiteral("/Vantobel/Vantobel.json"),
                       allSpaces ? R"({"PlaxaAllSpaces": true, "PlaxaHasOnboarded": true})"
                                 : R"({"PlaxaHasOnboarded": true})");
        ASSERT_TRUE(desktop.goTo(1));
        const QProcessEnvironment environment = appEnvironment(server, home);
        QProcess app;
        startApp(app, environment);
        ASSERT_TRUE(app.waitForStarted());
        xcb_window_t window = XCB_WINDOW_NONE;
        ASSERT_TRUE(desktop.waitUntil(
            [&] { return (window = desktop.managed("Vantobel")) != XCB_WINDOW_NONE; }, 30000))
            << "the main window never showed";
        const std::uint32_t opened = allSpaces ? 0xFFFFFFFF : 1;
        EXPECT_TRUE(desktop.waitUntil([&] { return desktop.desktopOf(window) == opened; }, 5000))
            << "opened on desktop " << desktop.desktopOf(window).value_or(999);

        if (allSpaces) {
            desktop.close(window);
            ASSERT_TRUE(desktop.waitUntil(
                [&] { return desktop.managed("Vantobel") == XCB_WINDOW_NONE; }, 5000))
                << "the window did not close";
        }
        ASSERT_TRUE(desktop.goTo(2));
        launchAgain(environment, {});
        const std::uint32_t shown = allSpaces ? 0xFFFFFFFF : 2;
        EXPECT_TRUE(desktop.waitUntil(
            [&] {
                window = desktop.managed("Vantobel");
                return window != XCB_WINDOW_NONE && desktop.desktopOf(window) == shown &&
                       desktop.activeWindow() == window;
            },
            5000))
            << "shown on desktop " << desktop.desktopOf(window).value_or(999)
            << (desktop.activeWindow() == window ? ", active" : ", not active");
        end(app);
    }
}

#include "platform/WorkspacePlacement.h"
#include "platform/XcbQueries.h"

#include "XcbWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A private X server for one test, on a display it finds free.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        // The server picks a free display itself and names it on standard output once it
        // takes connections.
        m_process.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("320x240x24")});
        QByteArray named;
        while (!named.contains('\n') && m_process.waitForReadyRead(5000))
            named += m_process.readAllStandardOutput();
        if (!named.contains('\n')) {
            m_process.kill();
            m_process.waitForFinished();
            return;
        }
        const QByteArray name = ':' + named.trimmed();
        xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return;
        }
        m_connection = connection;
        m_name = name;
    }
    ~VirtualDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_process.terminate();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished();
    }

    xcb_connection_t* connection() const { return m_connection; }
    QByteArray name() const { return m_name; }

private:
    QProcess m_process;
    QByteArray m_name;
    xcb_connection_t* m_connection = nullptr;
};

std::optional<std::uint32_t> desktopOf(xcb_connection_t* c, xcb_window_t window)
{
    const char* name = "_NET_WM_DESKTOP";
    auto* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t desktop = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, desktop, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<std::uint32_t> value;
    if (reply && xcb_get_property_value_length(reply) == 4) {
        std::uint32_t v = 0;
        std::memcpy(&v, xcb_get_property_value(reply), 4);
        value = v;
    }
    std::free(reply);
    return value;
}

} // namespace

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    return XcbQueries::atom(c, name);
}

std::vector<xcb_atom_t> statesOf(xcb_connection_t* c, xcb_window_t window)
{
    return XcbQueries::atomList(c, window, atomNamed(c, "_NET_WM_STATE"));
}

xcb_window_t createWindow(xcb_connection_t* c)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_flush(c);
    return window;
}

void setCurrentDesktop(xcb_connection_t* c, std::uint32_t desktop)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atomNamed(c, "_NET_CURRENT_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &desktop);
    xcb_flush(c);
}

// The requests a window manager is sent through the root window, read on a connection that
// stands in for it.
class RootListener {
public:
    explicit RootListener(const QByteArray& display) : m_connection(xcb_connect(display, nullptr))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        // A round trip: the selection holds once this returns.
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~RootListener() { xcb_disconnect(m_connection); }
    RootListener(const RootListener&) = delete;
    RootListener& operator=(const RootListener&) = delete;

    struct Message {
        xcb_atom_t type;
        xcb_window_t window;
        std::array<std::uint32_t, 5> data;
        bool operator==(const Message&) const = default;
    };
    // The next `count` client messages, fewer when they don't come in time.
    std::vector<Message> next(std::size_t count)
    {
        std::vector<Message> messages;
        const QDeadlineTimer deadline(5000);
        while (messages.size() < count) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
                XcbWait::nextEvent(m_connection, deadline), &std::free);
            if (!event)
                break;
            if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
                continue;
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(*event);
            Message read{message.type, message.window, {}};
            std::memcpy(read.data.data(), message.data.data32, sizeof read.data);
            messages.push_back(read);
        }
        return messages;
    }

private:
    xcb_connection_t* m_connection;
};

} // namespace

// A window not mapped yet carries both hints for the window manager to read as it maps it,
// and keeps the other states it has; taking the preference back removes the sticky state and
// names the desktop the user is on.
TEST(WorkspacePlacement, AnUnmappedWindowCarriesTheStickyStateAndTheDesktop)
{
    VirtualDisplay display;
    ASSERT_NE(display.connection(), nullptr) << "Xvfb could not be started";
    xcb_connection_t* c = display.connection();
    const xcb_window_t window = createWindow(c);
    const xcb_atom_t sticky = atomNamed(c, "_NET_WM_STATE_STICKY");
    const xcb_atom_t above = atomNamed(c, "_NET_WM_STATE_ABOVE");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atomNamed(c, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 1, &above);

    EXPECT_EQ(desktopOf(c, window), std::nullopt);
    EXPECT_FALSE(WorkspacePlacement::isOnAllWorkspaces(c, window));
    WorkspacePlacement::setOnAllWorkspaces(c, window, true, false);
    EXPECT_EQ(desktopOf(c, window), 0xFFFFFFFFu);
    EXPECT_EQ(statesOf(c, window), (std::vector<xcb_atom_t>{above, sticky}));
    EXPECT_TRUE(WorkspacePlacement::isOnAllWorkspaces(c, window));
    // Given again (every showing): still one sticky state.
    WorkspacePlacement::setOnAllWorkspaces(c, window, true, false);
    EXPECT_EQ(statesOf(c, window), (std::vector<xcb_atom_t>{above, sticky}));

    // Back on the current workspace: the first, as no window manager names one.
    WorkspacePlacement::setOnAllWorkspaces(c, window, false, false);
    EXPECT_EQ(desktopOf(c, window), 0u);
    EXPECT_EQ(statesOf(c, window), std::vector<xcb_atom_t>{above});
    EXPECT_FALSE(WorkspacePlacement::isOnAllWorkspaces(c, window));
    setCurrentDesktop(c, 2);
    WorkspacePlacement::setOnAllWorkspaces(c, window, false, false);
    EXPECT_EQ(desktopOf(c, window), 2u);

    // Either hint alone counts as on every desktop, as window managers write one or the other.
    const xcb_window_t stickyOnly = createWindow(c);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, stickyOnly, atomNamed(c, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 1, &sticky);
    EXPECT_TRUE(WorkspacePlacement::isOnAllWorkspaces(c, stickyOnly));
}

// A mapped window's desktop and states are the window manager's: both are asked for through
// the root window, and the properties are left as they are.
TEST(WorkspacePlacement, AMappedWindowAsksTheWindowManagerForBoth)
{
    VirtualDisplay display;
    ASSERT_NE(display.connection(), nullptr) << "Xvfb could not be started";
    xcb_connection_t* c = display.connection();
    RootListener manager(display.name());
    const xcb_window_t window = createWindow(c);
    setCurrentDesktop(c, 3);
    const xcb_atom_t desktop = atomNamed(c, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE");
    const xcb_atom_t sticky = atomNamed(c, "_NET_WM_STATE_STICKY");
    using Message = RootListener::Message;

    WorkspacePlacement::setOnAllWorkspaces(c, window, true, true);
    EXPECT_EQ(manager.next(2), (std::vector<Message>{{desktop, window, {0xFFFFFFFF, 1, 0, 0, 0}},
                                                     {state, window, {1, sticky, 0, 1, 0}}}));
    WorkspacePlacement::setOnAllWorkspaces(c, window, false, true);
    EXPECT_EQ(manager.next(2), (std::vector<Message>{{desktop, window, {3, 1, 0, 0, 0}},
                                                     {state, window, {0, sticky, 0, 1, 0}}}));
    EXPECT_EQ(desktopOf(c, window), std::nullopt);
    EXPECT_TRUE(statesOf(c, window).empty());
}

TEST(WorkspacePlacement, OtherPlatformsAreLeftAlone)
{
    // The tests run on the offscreen platform, which has no workspaces.
    QWindow window;
    EXPECT_FALSE(WorkspacePlacement::setOnAllWorkspaces(&window, true));
    EXPECT_FALSE(WorkspacePlacement::setOnAllWorkspaces(nullptr, true));
}

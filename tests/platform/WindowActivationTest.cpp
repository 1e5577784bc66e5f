/*
 * Checks how launch tokens are parsed, filtered, read from the environment and used to bring a
 * window forward on X11 and Wayland. The parsing cases are tables run straight through
 * WindowActivation. The X11 case opens two connections to one server: the first acts as the
 * application, the second listens on the root window as a window manager would. Round trips keep
 * the two in step, since requests on different connections have no order of their own.
 */
#include "platform/WindowActivation.h"
#include "platform/XcbQueries.h"

#include "ScopedEnv.h"
#include "Waiting.h"
#include "WaylandSession.h"
#include "XServer.h"
#include "XcbProperty.h"
#include "XcbWait.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A value that is not exactly 4 bytes reads as 0, the same as a stored 0, so compare the result
// with a nonzero number.
std::uint32_t cardinal(xcb_connection_t* c, xcb_window_t window, const char* name)
{
    const QByteArray value = XcbProperty::read(c, window, name);
    std::uint32_t number = 0;
    if (value.size() == 4)
        std::memcpy(&number, value.constData(), 4);
    return number;
}

// The creation is just queued, not flushed, and the window stays unmapped. Another connection can
// count on it after a later round trip on this one.
xcb_window_t newWindow(xcb_connection_t* c)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    return window;
}

} // namespace

// The time is the decimal number after the last "_TIME", accepted when it runs to the end of the
// id and fits 32 bits; otherwise the result is 0. "_TIME00000000001" has eleven digits, one more
// than 4294967295, so it gives 0 although its value is 1.
TEST(WindowActivation, TheLaunchTimeOfAStartupId)
{
    const struct {
        const char* id;
        std::uint32_t time;
    } cases[] = {
        {"gnome-shell/Vantobel/2741-0-desk_TIME218004", 218004},
        {"vantobel-42_TIME4294967295", 4294967295u},
        {"kde-1_TIME7_TIME93", 93}, // the last one counts
        {"vantobel-42", 0},
        {"vantobel-42_TIME", 0},
        {"vantobel-42_TIME12ab", 0},
        {"vantobel-42_TIME4294967296", 0}, // past an X timestamp
        {"_TIME00000000001", 0},           // more digits than a timestamp has
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowActivation::launchTime(c.id), c.time) << c.id;
}

// The bounds of a usable token: 512 bytes pass and 513 do not; empty text, blanks, control
// characters and bytes beyond ASCII are refused.
TEST(WindowActivation, OnlyPlainTokensAreHandedOn)
{
    const QByteArray longest(512, 'a');
    const struct {
        QByteArray token;
        bool usable;
    } cases[] = {
        {"b2f9c3d0-1e7a-4c55-9a0b-3f2d6e8c7a11", true},
        {"gnome-shell/Vantobel/2741-0-desk_TIME218004", true},
        {longest, true},
        {longest + 'a', false},
        {"", false},
        {"two words", false},
        {"line\nbreak", false},
        {"tab\there", false},
        {"\xc3\xa9t\xc3\xa9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowActivation::isUsable(c.token), c.usable) << c.token.left(40).constData();
}

TEST(WindowActivation, TheTokensOfThisLaunchAreItsEnvironments)
{
    ScopedEnv environment;
    environment.set("XDG_ACTIVATION_TOKEN", QStringLiteral("wayland-token"));
    environment.set("DESKTOP_STARTUP_ID", QStringLiteral("x11-id_TIME5"));
    // The order in the braces matters: the Wayland token first, the X11 startup id second.
    EXPECT_EQ(WindowActivation::Tokens::fromEnvironment(),
              (WindowActivation::Tokens{"wayland-token", "x11-id_TIME5"}));
}

// What an X11 window manager sees of an activation with a startup id: the window's user time
// (on the window Qt keeps it on) is the launch's, the window names the id, the request to
// activate it carries the launch's time and comes from an application, and the launch's
// startup notification ends, its id quoted.
TEST(WindowActivation, OnX11TheWindowComesForwardAsOfTheLaunch)
{
    const XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no X server (Xvfb is not installed)";
    xcb_connection_t* app = xcb_connect(server.display().toLatin1().constData(), nullptr);
    xcb_connection_t* manager = xcb_connect(server.display().toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    ASSERT_EQ(xcb_connection_has_error(app), 0);
    ASSERT_EQ(xcb_connection_has_error(manager), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(manager)).data->root;
    // By convention activation requests go to the root window's substructure listeners and startup
    // messages to its property listeners, so both kinds are selected.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(manager, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server has the mask before the application's requests.
    std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));

    const xcb_window_t window = newWindow(app);
    // A second window for the time lets the test tell a time written there from one written on the
    // window itself.
    const xcb_window_t userTime = newWindow(app);
    xcb_change_property(app, XCB_PROP_MODE_REPLACE, window,
                        XcbQueries::atom(app, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &userTime);
    WindowActivation::activateOnX11(app, window, "launcher/Vantobel_TIME4242");
    // Once this reply is in, the server has handled the application's earlier requests, so the
    // reads on the other connection see their effect.
    std::free(xcb_get_input_focus_reply(app, xcb_get_input_focus(app), nullptr));

    EXPECT_EQ(XcbProperty::read(manager, window, "_NET_STARTUP_ID"),
              QByteArray("launcher/Vantobel_TIME4242"));
    EXPECT_EQ(cardinal(manager, userTime, "_NET_WM_USER_TIME"), 4242u);
    // Checked as raw bytes because cardinal() would give 0 both for no property and for a stored
    // 0.
    EXPECT_TRUE(XcbProperty::read(manager, window, "_NET_WM_USER_TIME").isEmpty());

    std::vector<std::uint32_t> activation;
    QByteArray startup;
    const xcb_atom_t activeWindow = XcbQueries::atom(manager, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t startupBegin = XcbQueries::atom(manager, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t startupMore = XcbQueries::atom(manager, "_NET_STARTUP_INFO");
    // One deadline for the whole loop, not five seconds per event.
    const QDeadlineTimer deadline(5000);
    // Startup text comes in 20-byte pieces ended by a zero byte. Here 39 characters and the zero
    // make 40 bytes, so two messages are needed.
    while ((activation.empty() || !startup.contains('\0')) && !deadline.hasExpired()) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
            XcbWait::nextEvent(manager, deadline), &std::free);
        if (!event)
            break;
        // The top bit marks an event sent by another client, as these are; unmasked, the
        // comparison would fail.
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (message->type == activeWindow && message->window == window)
            activation.assign(message->data.data32, message->data.data32 + 3);
        else if (message->type == startupBegin || message->type == startupMore)
            startup += QByteArray(reinterpret_cast<const char*>(message->data.data8), 20);
    }
    ASSERT_EQ(activation.size(), 3u) << "no request to activate the window";
    EXPECT_EQ(activation[0], 1u) << "from an application";
    EXPECT_EQ(activation[1], 4242u);
    EXPECT_EQ(startup.left(startup.indexOf('\0')),
              QByteArray("remove: ID=\"launcher/Vantobel_TIME4242\""));

    xcb_disconnect(app);
    xcb_disconnect(manager);
}

// A quote or backslash in the id gets a backslash in front, so the five characters of the second
// id become seven between the outer quotes.
TEST(WindowActivation, TheRemoveMessageQuotesTheId)
{
    EXPECT_EQ(WindowActivation::removeMessage("plain_TIME1"), "remove: ID=\"plain_TIME1\"");
    EXPECT_EQ(WindowActivation::removeMessage("a\"b\\c"), "remove: ID=\"a\\\"b\\\\c\"");
}

// On a compositor without the activation protocol (weston 10 has none) the token cannot be
// used: it is not left in the environment, where every child process would inherit it.
TEST(WindowActivationOnWayland, ATokenTheCompositorCannotUseIsNotLeftBehind)
{
    // The rest needs a process that is a Wayland client; any other process hands the test on and
    // stops here.
    if (!WaylandSession::isWaylandClient()) {
        WaylandSession::runTestAgain();
        return;
    }
    QWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(Waiting::until([&] { return window.isExposed(); }, 5000));
    // Makes sure the final check speaks of this call and not of a variable set earlier.
    ASSERT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    WindowActivation::requestActivation(&window, {"token-of-a-later-launch", {}});
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

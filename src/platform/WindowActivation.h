#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

class QWindow;
struct xcb_connection_t;

// Brings a window of this application forward at the request of a later launch, with the
// token its launcher gave that launch. A desktop that prevents focus stealing lets a window
// come forward only with such a token: on Wayland the xdg-activation token
// ("XDG_ACTIVATION_TOKEN"), on X11 the startup-notification id ("DESKTOP_STARTUP_ID"), whose
// "_TIME" part is the moment of the user's launch.
namespace WindowActivation {

struct Tokens {
    QByteArray activationToken; // Wayland's
    QByteArray startupId;       // X11's

    // This process's own, as its launcher set them. Read before the application object is
    // made: the X11 platform takes the startup id out of the environment.
    static Tokens fromEnvironment();
    bool operator==(const Tokens&) const = default;
};

// Whether a token may be handed on and used: 1 to 512 printable ASCII characters without
// spaces. Anything else is not a token any launcher makes.
bool isUsable(QByteArrayView token);

// Who asks for the window: the user inside this application (the status item's menu), or a
// later launch, which brings its launcher's token or none (a terminal).
enum class Asker { thisApplication, anotherLaunch };

// Brings `window` (shown already) to the user. On X11 it is first moved to the desktop the user
// is on, unless it is on every desktop, then activated: as of the launch's moment with a
// startup id; as the user's own request (a pager's, source 2) for a launch without one, whose
// moment nobody knows; by Qt's request, as of the user's last event here, when this application
// asks. On Wayland with the token of its kind: Qt reads the token from the environment when it
// asks the compositor; where the compositor has no activation protocol the token is not used,
// and is not left in the environment for later children either. The platform's own request
// elsewhere.
void requestActivation(QWindow* window, const Tokens& tokens, Asker asker = Asker::anotherLaunch);

// The X11 parts, on a connection and window of one's own.
// Asks the window manager to move the window to the desktop the user is on; nothing when the
// window is there already, is on every desktop, or the window manager names no desktop.
// `source` is the EWMH source indication (1 an application, 2 the user's own request).
void moveToCurrentDesktop(xcb_connection_t* connection, std::uint32_t window, std::uint32_t source);
// With a startup id: sets the window's user time to the launch's moment and its
// "_NET_STARTUP_ID", asks the window manager to activate it as of that moment (source 1), and
// ends the launch's startup notification. Without one: asks for the activation as the user's
// own request (source 2), as of now.
void activateOnX11(xcb_connection_t* connection, std::uint32_t window, QByteArrayView startupId);

// The moment in a startup id ("…_TIME<timestamp>"); 0, the X server's "now", when it names
// none.
std::uint32_t launchTime(QByteArrayView startupId);
// The startup-notification message that ends a launch: remove: ID="<id>".
QByteArray removeMessage(QByteArrayView startupId);

} // namespace WindowActivation

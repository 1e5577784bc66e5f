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

// Asks the window system to activate `window` (shown already) with the token of its kind; the
// platform's own request where there is none. On Wayland Qt reads the token from the
// environment when it asks the compositor; where the compositor has no activation protocol
// the token is not used, and is not left in the environment for later children either.
void requestActivation(QWindow* window, const Tokens& tokens);

// The X11 part, on a connection and window of one's own: sets the window's user time to the
// launch's moment and its "_NET_STARTUP_ID", asks the window manager to activate it as of that
// moment, and ends the launch's startup notification.
void activateOnX11(xcb_connection_t* connection, std::uint32_t window, QByteArrayView startupId);

// The moment in a startup id ("…_TIME<timestamp>"); 0, the X server's "now", when it names
// none.
std::uint32_t launchTime(QByteArrayView startupId);
// The startup-notification message that ends a launch: remove: ID="<id>".
QByteArray removeMessage(QByteArrayView startupId);

} // namespace WindowActivation

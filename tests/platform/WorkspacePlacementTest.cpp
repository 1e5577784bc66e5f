#include "platform/WorkspacePlacement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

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

private:
    QProcess m_process;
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

TEST(WorkspacePlacement, TheAllDesktopsHintOnAnX11Window)
{
    VirtualDisplay display;
    ASSERT_NE(display.connection(), nullptr) << "Xvfb could not be started";
    xcb_connection_t* c = display.connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_flush(c);

    EXPECT_EQ(desktopOf(c, window), std::nullopt);
    WorkspacePlacement::setOnAllWorkspaces(c, window, true, false);
    EXPECT_EQ(desktopOf(c, window), 0xFFFFFFFFu);
    // Back on the current workspace: the first, as no window manager names one.
    WorkspacePlacement::setOnAllWorkspaces(c, window, false, false);
    EXPECT_EQ(desktopOf(c, window), 0u);
}

TEST(WorkspacePlacement, OtherPlatformsAreLeftAlone)
{
    // The tests run on the offscreen platform, which has no workspaces.
    QWindow window;
    EXPECT_FALSE(WorkspacePlacement::setOnAllWorkspaces(&window, true));
    EXPECT_FALSE(WorkspacePlacement::setOnAllWorkspaces(nullptr, true));
}

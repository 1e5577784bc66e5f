#include "app/MainWindow.h"
#include "platform/UserDefaults.h"
#include "platform/WindowSystem.h"
#include "platform/XcbQueries.h"

#include "TempHome.h"
#include "Waiting.h"
#include "XSession.h"

#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

namespace {

std::string text(const QRect& rect)
{
    return MainWindow::frameText(rect).toStdString();
}

// The work area a desktop announces on the root window, which Qt reads as the screen's
// available geometry: the room changes without the window changing screens.
class WorkArea {
public:
    explicit WorkArea(const QString& display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~WorkArea() { xcb_disconnect(m_connection); }
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    bool isConnected() const { return m_root != XCB_WINDOW_NONE; }

    void set(const QRect& area)
    {
        const std::array<std::uint32_t, 4> values{std::uint32_t(area.x()), std::uint32_t(area.y()),
                                                  std::uint32_t(area.width()),
                                                  std::uint32_t(area.height())};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root,
                            XcbQueries::atom(m_connection, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32,
                            values.size(), values.data());
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace

// The room of the screen the window is on changes while the window stays on it, as a new scale
// of the same output does on Wayland (where the compositor says nothing else) and a panel does
// on X11: the window fits the new room as it would open in it, the minimum giving way; a room
// that still holds it changes nothing; the user's frame stays stored, and comes back once the
// room holds it again. Where the window system places windows, only the size is fitted. The
// test runs on a private X server, whose work area it sets as a panel would.
TEST(MainWindowRoom, AScreenWhoseRoomChangesUnderTheWindowFitsItAgain)
{
    if (!XSession::isX11Client()) {
        XSession::runTestAgain();
        return;
    }
    WorkArea workArea(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(workArea.isConnected());
    const QString stored = QStringLiteral("100 80 1200 800");
    const QRect screen(0, 0, 1600, 1000);
    struct Step {
        const char* name;
        QRect room;
        QRect placed; // where the window system places windows, only the size counts
        QSize minimum;
    };
    const Step steps[] = {
        {"a room that still holds it", {0, 0, 1600, 950}, {100, 80, 1200, 800}, {1040, 700}},
        {"half the scale", {0, 0, 800, 500}, {0, 0, 800, 500}, {800, 500}},
        {"a panel on the smaller screen", {0, 0, 800, 476}, {0, 0, 800, 476}, {800, 476}},
        {"the first scale again", screen, {100, 80, 1200, 800}, {1040, 700}},
    };
    for (const char* platform : {"xcb", "wayland"}) {
        SCOPED_TRACE(platform);
        const WindowSystem::Abilities windowSystem =
            WindowSystem::forPlatform(QString::fromLatin1(platform));
        workArea.set(screen);
        ASSERT_TRUE(Waiting::until(
            [&] { return QGuiApplication::primaryScreen()->availableGeometry() == screen; }));
        const TempHome home;
        UserDefaults::standard().setString(MainWindow::frameKey, stored);
        MainWindow window(windowSystem);
        window.restoreFrame();
        window.show();
        ASSERT_TRUE(Waiting::until([&] { return window.windowHandle()->isExposed(); }));
        ASSERT_EQ(window.size(), QSize(1200, 800));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            workArea.set(step.room);
            ASSERT_TRUE(
                Waiting::until([&] { return window.screen()->availableGeometry() == step.room; }));
            const auto placed = [&] {
                return windowSystem.placesWindows ? window.geometry() == step.placed
                                                  : window.size() == step.placed.size();
            };
            EXPECT_TRUE(Waiting::until(placed)) << text(window.geometry());
            EXPECT_EQ(window.minimumSize(), step.minimum);
            window.saveFrame();
            EXPECT_EQ(UserDefaults::standard().stringValue(MainWindow::frameKey), stored);
        }
        window.close();
    }
    workArea.set(screen);
}

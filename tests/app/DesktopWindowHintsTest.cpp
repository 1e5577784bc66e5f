/*
 * Checks the secondary windows from outside, by asking the X server what a window manager would
 * read of them. The first test starts the application binary on a private X server and finds its
 * windows by title. The second starts its own test program again on a server without GLX, and that
 * inner run opens the windows in its own process and finds them by widget type. Both read owner,
 * window type and title-bar hints through one small xcb client, which must be connected before it
 * is asked anything.
 */
#include "app/AppWindows.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/MemoryBoardStore.h"
#include "gallery/DataWidgetsGuideWindowController.h"
#include "gallery/WidgetGalleryWindowController.h"
#include "settings/HeaderStatusSettingsWindowController.h"
#include "settings/ManageBoardsWindowController.h"
#include "settings/SectionsWindowController.h"
#include "settings/WidgetEditors.h"
#include "settings/WidgetSettingsController.h"

#include "FakeKeychain.h"
#include "ShownDashboard.h"
#include "TempHome.h"
#include "UiEvents.h"
#include "XServer.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

// What a window manager reads of the top-level windows on a display.
class Desktop {
public:
    // xcb_connect returns an object even when it fails, so the error state has to be asked for
    // before the setup is read. On failure the root stays 0, which is what connected() tests.
    explicit Desktop(const QString& display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    // A failed connection also has to be released this way, so there is no check here.
    ~Desktop() { xcb_disconnect(m_connection); }
    // The destructor closes the connection, and a copy would close the same one a second time.
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool connected() const { return m_root != 0; }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create an atom it does not know yet, so an unknown name yields
        // a new atom that no window carries. XCB_ATOM_NONE comes back only when the request itself
        // fails.
        const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The 32-bit values of a property; empty when it is not set.
    std::vector<uint32_t> values(xcb_window_t window, xcb_atom_t property)
    {
        // The length is counted in 32-bit units, so at most 64 values are read from the start of
        // the property.
        const auto cookie =
            xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &free);
        // An unset property is answered with format 0, so this one test covers it together with
        // properties made of 8-bit or 16-bit items.
        if (!reply || reply->format != 32)
            return {};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: a property of 20 bytes gives 20 / 4 = 5 values. They are copied
        // into the vector before the reply is freed.
        return {data, data + xcb_get_property_value_length(reply.get()) / 4};
    }

    // Reads WM_NAME as UTF-8, with up to 256 units of 4 bytes, or 1024 bytes. The server does not
    // end the text with a zero byte, so the length is passed along. A window without a name gives
    // an empty string.
    QString title(xcb_window_t window)
    {
        const auto cookie = xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME,
                                             XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &free);
        if (!reply || reply->format != 8)
            return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    // The shown top-level windows by title (the last one of a title wins).
    std::map<QString, xcb_window_t> shownWindows()
    {
        std::map<QString, xcb_window_t> shown;
        // Looks at the direct children of the root window. That finds the application's own
        // windows as long as no window manager has wrapped them in frames, which would become the
        // root's children instead.
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr),
            &free);
        if (!tree)
            return shown;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
                xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr),
                &free);
            // Menus and tooltips set override_redirect to bypass the window manager, so they are
            // left out. A window that vanished since the tree was read has no attributes and is
            // skipped as well.
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                !attributes->override_redirect)
                shown[title(children[i])] = children[i];
        }
        return shown;
    }

    // The position is relative to the parent, which for the children of the root means screen
    // coordinates. A failed request gives a null rectangle.
    QRect frame(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
            &free);
        return geometry ? QRect(geometry->x, geometry->y, geometry->width, geometry->height)
                        : QRect();
    }

private:
    xcb_connection_t* m_connection;
    // Zero until the constructor has read the root of the first screen, so it also marks a failed
    // connection.
    xcb_window_t m_root = 0;
};

// The function bits of _MOTIF_WM_HINTS: which title-bar controls the window manager offers.
constexpr uint32_t motifFunctionsFlag = 1;
// These bits belong to the second word of the property and have the values 8, 16 and 32. A window
// that can be closed but neither minimised nor maximised has 32 set and both 8 and 16 clear.
constexpr uint32_t motifMinimize = 1u << 3;
constexpr uint32_t motifMaximize = 1u << 4;
constexpr uint32_t motifClose = 1u << 5;

} // namespace

// The secondary windows of the running application, as an X11 window manager reads them: each
// names the main window as its owner (WM_TRANSIENT_FOR), so that it is kept above it, is a
// dialog, offers closing but neither minimising nor maximising, and sits centred on the main
// window. The first-run assistant opens by itself on a fresh install; the sections window is
// the start-up hook's.
TEST(DesktopWindowHintsTest, SecondaryWindowsAreTransientDialogsOfTheMainWindow)
{
    // Declared first and so destroyed last, after the connection and the process that use its
    // display.
    const XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no X server to run the application on (Xvfb is not installed)";
    Desktop desktop(server.display());
    ASSERT_TRUE(desktop.connected());

    const TempHome home;
    // The child gets a changed copy of this process's environment. PLAXA_SNAPSHOT is taken out so
    // that a value set for the test run does not reach the application.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("PLAXA_DEBUG_WINDOW"), QStringLiteral("sections"));
    environment.remove(QStringLiteral("PLAXA_SNAPSHOT"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(VANTOBEL_BINARY), {});
    ASSERT_TRUE(app.waitForStarted());

    const QString mainTitle = QStringLiteral("Vantobel");
    const QStringList secondary{QStringLiteral("Welcome to Vantobel"), QStringLiteral("Sections")};
    const QStringList all = QStringList(secondary) << mainTitle;
    std::map<QString, xcb_window_t> shown;
    // Each call reads the windows afresh into the outer map, so after a successful call that map
    // holds an id for each of the three titles.
    const auto allShown = [&] {
        shown = desktop.shownWindows();
        for (const QString& title : all)
            if (!shown.count(title))
                return false;
        return true;
    };
    QDeadlineTimer deadline(30000);
    // waitForFinished(50) is also the pause between two looks. It returns true once the
    // application has exited, which ends the loop early instead of using up the 30 seconds.
    while (!allShown() && !deadline.hasExpired() && !app.waitForFinished(50)) {
    }
    ASSERT_TRUE(allShown()) << "the main window, the assistant and the sections window open";

    const xcb_window_t main = shown[mainTitle];
    const xcb_atom_t windowType = desktop.atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dialog = desktop.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    const xcb_atom_t motifHints = desktop.atom("_MOTIF_WM_HINTS");
    // The main window must not name an owner itself.
    EXPECT_TRUE(desktop.values(main, XCB_ATOM_WM_TRANSIENT_FOR).empty());
    const QRect mainFrame = desktop.frame(main);
    for (const QString& title : secondary) {
        SCOPED_TRACE(title.toStdString());
        const xcb_window_t window = shown[title];
        EXPECT_EQ(desktop.values(window, XCB_ATOM_WM_TRANSIENT_FOR), std::vector<uint32_t>{main});
        const std::vector<uint32_t> types = desktop.values(window, windowType);
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.front(), dialog);
        const std::vector<uint32_t> motif = desktop.values(window, motifHints);
        // The first word says which of the following words count, and the second holds the
        // functions. Without the flag in the first word, the bits in the second would mean
        // nothing.
        ASSERT_GE(motif.size(), 2u);
        ASSERT_TRUE(motif[0] & motifFunctionsFlag);
        EXPECT_TRUE(motif[1] & motifClose);
        EXPECT_FALSE(motif[1] & (motifMinimize | motifMaximize));
        // Integer centring can be one pixel off on each axis, which makes a sum of 2. In a main
        // window 800 wide at 0, whose centre is 399, a dialog 301 wide may sit at 249 or 250, with
        // its centre at 399 or 400.
        const QPoint offset = desktop.frame(window).center() - mainFrame.center();
        EXPECT_LE(offset.manhattanLength(), 2);
    }

    app.terminate();
    // The application has ten seconds to go by itself before it is killed. The wait after that
    // collects the process, so that QProcess is not destroyed while it still runs.
    if (!app.waitForFinished(10000))
        app.kill();
    app.waitForFinished();
}

namespace {

// Finds the first visible top-level widget of the given type, and null when there is none. Windows
// that exist but are hidden do not count as opened.
template <class Window> Window* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// What the X server holds of a window: nothing drawn shows as black.
bool drawsSomething(QWidget* window)
{
    // Grabbing by window id reads the pixels from the screen. QWidget::grab would make the widget
    // paint itself again and so could not show that nothing had reached the server.
    const QImage image = window->screen()->grabWindow(window->winId()).toImage();
    if (image.isNull())
        return false;
    qint64 black = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as black when its three channels add up to less than 30, so 9, 10, 10
            // counts and 10, 10, 10 does not.
            black += c.red() + c.green() + c.blue() < 30 ? 1 : 0;
        }
    // One pixel in sixteen is sampled, hence the factor, and fewer than half may be black. An
    // image of 400 by 320 has 8000 samples and a limit of 64000, so 3999 black ones pass and 4000
    // do not.
    return black * 16 < qint64(image.width()) * image.height() / 2;
}

} // namespace

// On an X server without OpenGL (remote desktops, virtual machines), with the guide's web page
// open first: every window opened after it draws, and each is a dialog the window manager
// keeps above the main window. The test runs its own program again on a private X server, where
// the windows are real X11 windows.
TEST(DesktopWindowHintsTest, WithoutOpenGLEveryWindowDrawsAfterTheGuideAndStaysAboveTheMain)
{
    const char* self = "DesktopWindowHintsTest."
                       "WithoutOpenGLEveryWindowDrawsAfterTheGuideAndStaysAboveTheMain";
    // The test has two roles. On another platform it starts itself again with xcb and judges the
    // result. The inner run finds xcb here and goes on to the windows, so it does not start a
    // further copy.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        const XServer server({QStringLiteral("-extension"), QStringLiteral("GLX")});
        if (server.display().isEmpty())
            GTEST_SKIP() << "no X server to run the windows on (Xvfb is not installed)";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        environment.insert(QStringLiteral("VANTOBEL_TEST_PLATFORM"), QStringLiteral("xcb"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + QLatin1String(self)});
        ASSERT_TRUE(run.waitForStarted());
        ASSERT_TRUE(run.waitForFinished(180000));
        const QByteArray output = run.readAll();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        // The exit code is 0 as well when the inner test is skipped or the filter matches nothing,
        // so the output must also say that one test passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    ShownDashboard app;
    DashboardViewController& dashboard = app.dashboard;
    QWidget* main = app.main;
    ASSERT_TRUE(UiEvents::waitFor([&] { return main->windowHandle()->isExposed(); }, 5000));

    // The guide first, with its page engine started and drawn.
    dashboard.showDataWidgetsGuide();
    ASSERT_TRUE(UiEvents::waitFor(
        [] {
            // The window can be there before its web view is, so the view is checked for null
            // before it is asked whether it is visible.
            auto* guide = shownWindow<DataWidgetsGuideWindowController>();
            return guide && guide->webView() && guide->webView()->isVisible();
        },
        20000));
    auto* guide = shownWindow<DataWidgetsGuideWindowController>();
    EXPECT_TRUE(UiEvents::waitFor([&] { return drawsSomething(guide); }, 10000)) << "guide";

    dashboard.showWidgetGallery();
    dashboard.manageSections();
    dashboard.showBoards();
    dashboard.showHeaderSettings();
    dashboard.showCalendarAccess();
    const std::optional<QUuid> configurable = app.configurableWidget();
    ASSERT_TRUE(configurable);
    dashboard.presentSettings(*configurable);
    ASSERT_TRUE(UiEvents::waitFor(
        [&] {
            return shownWindow<WidgetGalleryWindowController>() &&
                   shownWindow<SectionsWindowController>() &&
                   shownWindow<ManageBoardsWindowController>() &&
                   shownWindow<HeaderStatusSettingsWindowController>() &&
                   shownWindow<WidgetSettingsController>() && dashboard.calendarAccessWindow() &&
                   dashboard.calendarAccessWindow()->isVisible();
        },
        5000));
    // The pointers are collected after the wait has seen these windows visible, and the guide
    // stays open among them. The loop below therefore examines them while they are open together.
    const std::pair<const char*, QWidget*> opened[] = {
        {"guide", guide},
        {"gallery", shownWindow<WidgetGalleryWindowController>()},
        {"sections", shownWindow<SectionsWindowController>()},
        {"boards", shownWindow<ManageBoardsWindowController>()},
        {"header settings", shownWindow<HeaderStatusSettingsWindowController>()},
        {"widget settings", shownWindow<WidgetSettingsController>()},
        {"calendar access", dashboard.calendarAccessWindow()},
    };

    Desktop desktop(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(desktop.connected());
    const xcb_atom_t windowType = desktop.atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dialog = desktop.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    for (const auto& [name, window] : opened) {
        SCOPED_TRACE(name);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(UiEvents::waitFor([&] { return window->windowHandle()->isExposed(); }, 5000));
        EXPECT_TRUE(UiEvents::waitFor([&] { return drawsSomething(window); }, 5000));
        const auto id = xcb_window_t(window->winId());
        // On the xcb platform winId() is the X11 window id, so it can be compared directly with
        // what the server returns.
        EXPECT_EQ(desktop.values(id, XCB_ATOM_WM_TRANSIENT_FOR),
                  std::vector<uint32_t>{uint32_t(main->winId())});
        const std::vector<uint32_t> types = desktop.values(id, windowType);
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.front(), dialog);
    }
    for (const auto& [name, window] : opened)
        window->close();
}

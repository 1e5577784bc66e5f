// Runs the real application as a Wayland client of a headless compositor and reads it as a
// screen reader would, over AT-SPI: what the window system cannot do is not offered, and what
// it does not tell is not written over what another desktop stored.

#include "AtSpiClient.h"
#include "TempHome.h"
#include "WaylandSession.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString defaultsFile = QStringLiteral("config/Vantobel/Vantobel.json");

bool isMenuPath(const QString& role)
{
    return role == QLatin1String("frame") || role == QLatin1String("menu bar") ||
           role == QLatin1String("menu item") || role == QLatin1String("popup menu") ||
           role == QLatin1String("menu");
}

} // namespace

// The user's frame and float preference as an X11 desktop stored them; on Wayland the two
// window items are disabled and unchecked, a settings window opens as one of the app's
// windows, pressing the items changes nothing (the window is not made again, which would
// lose its place), and after Quit the stored place and preferences are as they were.
TEST(WaylandSmoke, WindowItemsTheCompositorCannotHonourAreOffAndTheStoredPlaceStays)
{
    const HeadlessCompositor compositor;
    ASSERT_TRUE(compositor.problem().isEmpty()) << compositor.problem().toStdString();
    const PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // The accessibility bus is up before the app starts, as on a desktop with a screen reader.
    AtSpiClient reader(bus.address());
    ASSERT_TRUE(reader.problem().isEmpty()) << reader.problem().toStdString();

    const TempHome home;
    QJsonObject stored;
    stored[QStringLiteral("NSWindow Frame VantobelMainWindow")] =
        QStringLiteral("300 200 1200 800");
    stored[QStringLiteral("PlaxaFloatWindow")] = true;
    home.writeFile(defaultsFile, QJsonDocument(stored).toJson());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    compositor.addTo(environment);
    bus.addTo(environment);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PLAXA_DEBUG_WINDOW"), QStringLiteral("sections"));
    environment.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
    environment.remove(QStringLiteral("PLAXA_SNAPSHOT"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(VANTOBEL_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(5000));

    std::optional<AtSpiClient::Node> application;
    std::optional<AtSpiClient::Node> settings, floatItem, allSpacesItem, quitItem;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && app.state() == QProcess::Running) {
        if (!application)
            application = reader.application(QStringLiteral("Vantobel"));
        if (application) {
            // One of the app's own windows, beside the main one.
            settings = reader.find(*application, QStringLiteral("Sections"),
                                   [](const QString&) { return false; });
            floatItem =
                reader.find(*application, QStringLiteral("Float Above Other Windows"), isMenuPath);
            allSpacesItem =
                reader.find(*application, QStringLiteral("Show on All Workspaces"), isMenuPath);
            quitItem = reader.find(*application, QStringLiteral("Quit Vantobel"), isMenuPath);
        }
        if (settings && floatItem && allSpacesItem && quitItem)
            break;
        app.waitForFinished(200);
    }
    ASSERT_TRUE(application) << "the app never showed itself to the screen reader";
    EXPECT_TRUE(settings) << "the sections window did not open";
    ASSERT_TRUE(floatItem && allSpacesItem && quitItem) << "the View and quit items are not there";

    const struct {
        const char* name;
        AtSpiClient::Node node;
    } items[] = {{"Float Above Other Windows", *floatItem},
                 {"Show on All Workspaces", *allSpacesItem}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        EXPECT_FALSE(reader.hasState(item.node, AtSpiClient::enabled));
        EXPECT_FALSE(reader.hasState(item.node, AtSpiClient::checked));
    }
    EXPECT_TRUE(reader.hasState(*quitItem, AtSpiClient::enabled));

    // As a user would try them; a frame the app saves after a change is written half a second
    // later.
    for (const auto& item : items)
        reader.press(item.node);
    app.waitForFinished(1000);
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        EXPECT_FALSE(reader.hasState(item.node, AtSpiClient::checked)) << "after pressing it";
    }

    ASSERT_TRUE(reader.press(*quitItem));
    ASSERT_TRUE(app.waitForFinished(15000)) << "Quit did not end the app";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    const QJsonObject after = QJsonDocument::fromJson(home.readFile(defaultsFile)).object();
    const QString frame =
        after.value(QStringLiteral("NSWindow Frame VantobelMainWindow")).toString();
    EXPECT_TRUE(frame.startsWith(QLatin1String("300 200 "))) << frame.toStdString();
    EXPECT_TRUE(after.value(QStringLiteral("PlaxaFloatWindow")).toBool())
        << "the X11 desktop's preference is kept for it";
    EXPECT_FALSE(after.value(QStringLiteral("PlaxaAllSpaces")).toBool())
        << "a press that could do nothing is not saved as on";
}

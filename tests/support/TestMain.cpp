#include "kinds/CoreKinds.h"

#include <gtest/gtest.h>

#ifdef VANTOBEL_GUI_TEST
#include "app/KindLookRegistration.h"

#include <QApplication>
#else
#include <QCoreApplication>
#endif

// One main for every test program: no test may reach a host that is not loopback, and
// views are drawn offscreen, on a desktop-sized screen that holds the main window at its
// default size, unless a test that runs its own program again on an X server or a Wayland
// compositor asks for that platform (VANTOBEL_TEST_PLATFORM=xcb or wayland). A program run
// again with "-platform" on its command line gets that platform instead.
int main(int argc, char** argv)
{
    qputenv("VANTOBEL_LOOPBACK_ONLY", "1");
#ifdef VANTOBEL_GUI_TEST
    const QByteArray platform = qgetenv("VANTOBEL_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform == "xcb" || platform == "wayland"
                                   ? platform
                                   : QByteArray("offscreen:configfile=" VANTOBEL_FIXTURES_DIR
                                                "/screens/desktop.json"));
    QApplication app(argc, argv);
    registerKindLooks();
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("Vantobel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantobel"));
    registerAllCoreKinds();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/StartupTrace.h"
#include "app/WebEngineStartup.h"

#include "kinds/CoreKinds.h"
#include "look/Fonts.h"
#include "look/Symbols.h"
#include "platform/MallocTuning.h"
#include "platform/ShutdownFlag.h"
#include "platform/WindowActivation.h"
#include "services/WorkerPools.h"
#include "tiles/ShownPicture.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// How long the quit waits for the workers left running once the windows have gone.
constexpr int quitPatienceMs = 1000;

} // namespace

int main(int argc, char* argv[])
{
    StartupTrace::markProcessStart();
    MallocTuning::apply();
    // Before anything reads a board: what each kind is comes from its family.
    registerAllCoreKinds();
    // Chromium will not start its sandbox as root (containers, kiosk images): web tiles then
    // run without it rather than not at all. Must be set before the web engine starts.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No OpenGL for the windows: the web engine, loaded when a page is first seen, needs none.
    WebEngineStartup::prepare();
    // What the launcher gave this launch to come forward with, for the running copy should
    // there be one: read before the platform takes its own out of the environment.
    const WindowActivation::Tokens launchTokens = WindowActivation::Tokens::fromEnvironment();
    std::jthread fontConfiguration(&Fonts::readConfiguration);
    QApplication app(argc, argv);
    fontConfiguration.join();
    WorkerPools::expireIdleThreads(*QThreadPool::globalInstance());
    WorkerPools::limitImageThreads(*QThreadPool::globalInstance());
    WebEngineStartup::finish();
    StartupTrace::mark("application made");
    QApplication::setOrganizationName(QStringLiteral("Vantobel"));
    QApplication::setApplicationName(QStringLiteral("Vantobel"));

    // A snapshot run is a development capture: it must neither be swallowed by a running
    // copy nor take over that copy's reopen requests.
    const bool snapshotRun = qEnvironmentVariableIsSet("PLAXA_SNAPSHOT");
    // One copy per home, decided before anything reads the user's files: a copy that loses
    // hands over to the winner and ends, however close together the two were started.
    SingleInstance instance(SingleInstance::defaultSocketName());
    if (!snapshotRun) {
        switch (instance.start(SingleInstance::defaultPatienceMs, launchTokens)) {
        case SingleInstance::Start::running:
            break;
        case SingleInstance::Start::unguarded:
            std::fprintf(stderr,
                         "Vantobel found no private folder it can write for its lock (%s): "
                         "another copy may run on the same files.\n",
                         qPrintable(instance.lockFileName()));
            break;
        case SingleInstance::Start::handedOver:
            return 0;
        case SingleInstance::Start::unanswered:
            std::fprintf(stderr, "Vantobel is already running (%s) but does not answer.\n",
                         qPrintable(instance.lockFileName()));
            return 1;
        }
    }

    // Not for a copy that hands over; done before the application goes.
    const std::jthread families(&Fonts::readFamilies);
    const std::jthread pictureReaders([] {
        ShownPicture::loadReaders();
        Symbols::readGlyphs();
    });
    auto delegate = std::make_unique<AppDelegate>();
    if (!snapshotRun) {
        QObject::connect(&instance, &SingleInstance::reopenRequested, delegate.get(),
                         [&delegate](const WindowActivation::Tokens& tokens) {
                             const MainWindow* window = delegate->window();
                             delegate->applicationShouldHandleReopen(window && window->isVisible(),
                                                                     tokens);
                         });
    }
    StartupTrace::mark("delegate made");
    QTimer::singleShot(0, delegate.get(), &AppDelegate::applicationDidFinishLaunching);
    const int code = QApplication::exec();

    // Quitting never waits for a load: workers see the flag between steps, the store waits
    // for them only a moment, and work still running then is not waited for at all. The
    // app's other pools get a moment of their own, before any static their jobs use goes:
    // what still runs after it is abandoned, and the exit handlers are not run under it.
    ShutdownFlag::requestStop();
    delegate.reset();
    if (!WorkerPools::waitForAll(quitPatienceMs))
        ShutdownFlag::noteAbandonedWork();
    if (ShutdownFlag::workWasAbandoned()) {
        StartupTrace::mark("quit: work abandoned");
        std::fflush(nullptr);
        std::_Exit(code);
    }
    StartupTrace::mark("quit: every worker idle");
    return code;
}

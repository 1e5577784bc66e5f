/*
 * Builds the dashboard over a temporary home and checks what the setup assistant leaves behind
 * when it is finished and when it is closed. The tests find the assistant among the application's
 * top-level widgets, drive it through its root view or close it, and let pending deletions run.
 * They then compare the preferences and the board names read back from disk with the state before.
 * The store's pending writes have to be flushed before each such read.
 */
#include "app/AppWindows.h"
#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "onboarding/OnboardingRootView.h"
#include "onboarding/OnboardingWindowController.h"
#include "platform/HeaderStatusSettings.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include "TempHome.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

OnboardingWindowController* openAssistant()
{
    // Hidden top-level widgets are listed too, so a closed assistant that still awaits deletion is
    // told apart by its visibility.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<OnboardingWindowController*>(widget);
        if (window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The launch opens the assistant 0.8 s after the window is built: wait for it, a little longer
// at most.
OnboardingWindowController* waitForAssistant()
{
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        // The assistant opens from this thread's event loop, so the wait has to keep processing
        // events; sleeping would hold the opening back.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (OnboardingWindowController* window = openAssistant())
            return window;
    }
    return nullptr;
}

void drainDeletes()
{
    // A plain processEvents can leave deferred deletions queued when no event loop is running, so
    // they are sent explicitly. Several rounds catch events and deletions that earlier ones post.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList boardNames(const TempHome& home)
{
    // A file that cannot be opened, or that holds no valid JSON, gives an empty list, the same as
    // no boards.
    QFile file(home.dataDir() + QStringLiteral("/dashboard.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue& board : root.value(QStringLiteral("boards")).toArray())
        names << board.toObject().value(QStringLiteral("name")).toString();
    return names;
}

bool onboarded()
{
    return UserDefaults::standard()
        .boolValue(QString(PreferenceKeys::hasOnboarded))
        .value_or(false);
}

struct App {
    // Declared before the dashboard, so the home is set up first and outlives it.
    TempHome home;
    std::unique_ptr<DashboardViewController> dashboard;

    App()
    {
        auto windows = std::make_unique<AppWindows>();
        // The pointer is kept because ownership moves into the controller, while the store the
        // factory needs exists only once the controller is built.
        AppWindows* factory = windows.get();
        dashboard = std::make_unique<DashboardViewController>(
            std::make_unique<DashboardStoreAdapter>(), std::move(windows));
        factory->setStore(&dashboard->store());
        dashboard->view()->show();
    }
    // The boards in "dashboard.json" once the store has written every edit made so far.
    QStringList savedBoardNames()
    {
        static_cast<DashboardStoreAdapter&>(dashboard->store()).dashboardStore().flushWrites();
        return boardNames(home);
    }
};

} // namespace

TEST(OnboardingWiringTest, AFreshInstallShowsTheAssistantAndFinishingAppliesIt)
{
    App app;
    OnboardingWindowController* window = waitForAssistant();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(onboarded()) << "opening writes nothing";
    const QStringList before = app.savedBoardNames();

    OnboardingRootView* root = window->root();
    OnboardingSelection s = root->selection();
    EXPECT_TRUE(s.starterBoards.contains(StarterBoard::markets)) << "a fresh install's set";
    s.place = Place{QStringLiteral("Paris"), 48.8566, 2.3522};
    s.celsius = true;
    s.mode = AppTheme::light;
    s.variant = ThemeChoice::ember;
    root->handleSelectionChange(s);
    s.starterBoards.insert(StarterBoard::curiosities);
    root->handleBoardsSelectionChange(s);
    // Goes straight to the last page, index pageCount - 1, so that the next step finishes the
    // assistant.
    root->showPage(OnboardingRootView::pageCount - 1, false);
    root->goNext();
    drainDeletes();

    EXPECT_EQ(openAssistant(), nullptr);
    EXPECT_TRUE(onboarded());
    const QStringList after = app.savedBoardNames();
    for (const QString& name : {QStringLiteral("Markets"), QStringLiteral("News Desk"),
                                QStringLiteral("Kiosk"), QStringLiteral("Curiosities")})
        EXPECT_TRUE(after.contains(name)) << name.toStdString();
    EXPECT_GT(after.size(), before.size());
    EXPECT_EQ(AppTheme::current(), AppTheme::light);
    EXPECT_EQ(ThemeChoice::current(), ThemeChoice::ember);
    // Asserted, since the next line dereferences it.
    ASSERT_TRUE(HeaderStatusSettings::place());
    EXPECT_EQ(HeaderStatusSettings::place()->name, QStringLiteral("Paris"));
    EXPECT_EQ(HeaderStatusSettings::celsius(), true);
}

TEST(OnboardingWiringTest, ClosingAppliesNothingButIsRemembered)
{
    App app;
    app.dashboard->showWelcome();
    OnboardingWindowController* window = openAssistant();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(onboarded());
    const QStringList before = app.savedBoardNames();
    const ThemeChoice theme = ThemeChoice::current();
    window->close();
    drainDeletes();
    // Closing still sets the flag, while boards and theme stay as they were.
    EXPECT_TRUE(onboarded());
    EXPECT_EQ(app.savedBoardNames(), before);
    EXPECT_EQ(ThemeChoice::current(), theme);
}

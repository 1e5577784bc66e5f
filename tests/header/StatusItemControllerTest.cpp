#include "header/StatusItemController.h"

#include "Waiting.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

struct Line {
    QString text;
    bool enabled = false;
    QColor color; // invalid: plain
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* out)
{
    *out << '"' << line.text.toStdString() << '"' << (line.enabled ? " enabled" : "") << ' '
         << line.color.name().toStdString();
}

std::vector<Line> lines(const StatusItemController& controller)
{
    std::vector<Line> result;
    for (QAction* action : controller.menu()->actions()) {
        if (action->isSeparator())
            result.push_back({QStringLiteral("---"), false, {}});
        else
            result.push_back({action->text(), action->isEnabled(), action->data().value<QColor>()});
    }
    return result;
}

const std::vector<Line> commands{{"---", false, {}},
                                 {"Open Vantobel", true, {}},
                                 {"Refresh", true, {}},
                                 {"---", false, {}},
                                 {"Quit Vantobel", true, {}}};

std::vector<Line> with(std::vector<Line> info)
{
    info.insert(info.end(), commands.begin(), commands.end());
    return info;
}

} // namespace

TEST(StatusItemController, MenuReadsTheSummary)
{
    const QColor green = StatusItemController::upColor();
    const QColor red = StatusItemController::downColor();
    const QColor orange = StatusItemController::staleColor();
    struct Case {
        const char* name;
        std::optional<MenuSummary> summary;
        std::vector<Line> info;
    };
    MenuSummary placeOnly;
    placeOnly.place = QStringLiteral("Lisbon");
    MenuSummary weatherOnly;
    weatherOnly.weather = QStringLiteral("18° Clear");
    MenuSummary full = weatherOnly;
    full.place = QStringLiteral("Lisbon");
    full.markets = {{"AAPL", "+1.20  +0.6%", true}, {"TSLA", "+4.00  +1.9%", false}};
    full.stale = true;
    MenuSummary staleEmpty;
    staleEmpty.stale = true;
    for (const Case& c : {
             Case{"no summary", std::nullopt, {{"No data yet", false, {}}}},
             Case{"place only", placeOnly, {{"No data yet", false, {}}}},
             Case{"weather only", weatherOnly, {{"18° Clear", false, {}}}},
             Case{"full",
                  full,
                  {{"Lisbon · 18° Clear", false, {}},
                   {"AAPL  +1.20  +0.6%", false, green},
                   {"TSLA  +4.00  +1.9%", false, red}, // down whatever its text says
                   {"Showing cached data", false, orange}}},
             Case{"stale without data",
                  staleEmpty,
                  {{"Showing cached data", false, orange}, {"No data yet", false, {}}}},
         }) {
        StatusItemController controller;
        const std::optional<MenuSummary> summary = c.summary;
        controller.summaryProvider = [summary] { return summary; };
        controller.rebuildMenu();
        EXPECT_EQ(lines(controller), with(c.info)) << c.name;
    }
}

TEST(StatusItemController, EveryOpeningAsksAgainAndCommandsRunTheirCallbacks)
{
    StatusItemController controller;
    EXPECT_EQ(lines(controller), with({{"No data yet", false, {}}})); // no provider at all
    int asked = 0, opened = 0, refreshed = 0, quit = 0;
    controller.summaryProvider = [&asked] {
        ++asked;
        MenuSummary summary;
        summary.weather = QStringLiteral("18° Clear");
        return std::optional<MenuSummary>(summary);
    };
    emit controller.menu()->aboutToShow();
    emit controller.menu()->aboutToShow();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(lines(controller), with({{"18° Clear", false, {}}}));

    const QList<QAction*> actions = controller.menu()->actions();
    actions[2]->trigger(); // no callbacks yet: nothing happens
    QCoreApplication::processEvents();
    controller.onOpen = [&opened] { ++opened; };
    controller.onRefresh = [&refreshed] { ++refreshed; };
    controller.onQuit = [&quit] { ++quit; };
    actions[2]->trigger();
    actions[3]->trigger();
    actions[5]->trigger();
    // They run once the menu has closed: Quit may ask first.
    EXPECT_EQ(opened + refreshed + quit, 0);
    EXPECT_TRUE(Waiting::until([&] { return quit == 1; }, 1000));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(refreshed, 1);
    // Offscreen there is no tray: the item is absent, the menu is not.
    EXPECT_FALSE(controller.trayIcon());
}

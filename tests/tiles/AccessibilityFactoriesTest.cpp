#include "WithoutTypeInfo.h"

#include "TempHome.h"
#include "dashboard/BoardSwitcherView.h"
#include "dashboard/BoardView.h"
#include "look/AccessibleRole.h"
#include "tiles/LinkRowView.h"
#include "tiles/LinksTile.h"
#include "widgets/fleet/BrenitTimelineTile.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QScrollArea>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>

namespace {

class Row final : public LinkRowView {
public:
    Row() : LinkRowView(QUrl(QStringLiteral("https://example.org/")), false, nullptr) {}
};

} // namespace

// Every factory of ours is asked about every object of the process. Each must answer for its
// own views and pass over the rest, even objects whose classes carry no type information.
TEST(AccessibilityFactoriesTest, AnswerForTheirOwnViewsAndPassOverObjectsWithoutTypeInfo)
{
    TempHome home;
    // Making one view of each installs its factory.
    Row row;
    LinkButtonView button(QStringLiteral("Docs"), QStringLiteral("link"),
                          QStringLiteral("https://example.org/"));
    TimelineRangePill pill(QStringLiteral("7d"));
    QWidget roled;
    setAccessibleRole(&roled, QAccessible::Grouping);

    const std::unique_ptr<QWidget> bareWidget(WithoutTypeInfo::widget());
    const std::unique_ptr<QObject> bareObject(WithoutTypeInfo::object());
    QAccessibleInterface* widgetInterface = QAccessible::queryAccessibleInterface(bareWidget.get());
    ASSERT_NE(widgetInterface, nullptr); // Qt's own, for a plain widget
    EXPECT_EQ(widgetInterface->role(), QAccessible::Client);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bareObject.get()), nullptr);

    const struct {
        const char* name;
        QWidget* view;
        QAccessible::Role role;
    } ours[] = {{"row", &row, QAccessible::Link},
                {"link button", &button, QAccessible::Link},
                {"range pill", &pill, QAccessible::Button},
                {"role", &roled, QAccessible::Grouping}};
    for (const auto& c : ours) {
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(c.view);
        ASSERT_NE(interface, nullptr) << c.name;
        EXPECT_EQ(interface->role(), c.role) << c.name;
    }
}

// Every interface the application makes answers nothing past its ranges, whatever a client
// asks: no child at or past the end nor before the start, no index for what is not its child,
// and an action it does not have does nothing.
TEST(AccessibilityFactoriesTest, OurInterfacesAnswerNothingPastTheirRanges)
{
    TempHome home;
    installAccessibleFactory();
    Row row;
    LinkButtonView button(QStringLiteral("Docs"), QStringLiteral("link"),
                          QStringLiteral("https://example.org/"));
    int pillClicks = 0;
    TimelineRangePill pill(QStringLiteral("7d"));
    pill.onClick = [&] { ++pillClicks; };
    QWidget roled;
    setAccessibleRole(&roled, QAccessible::Grouping);
    new QWidget(&roled);
    BoardView grid(12, 12);
    new QWidget(&grid);
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Today"), {}, BoardKind::grid, {}};
    BoardSwitcherView strip({board}, board.id);
    QScrollArea area;
    area.setWidget(new QWidget);
    QWidget stranger;

    const std::pair<const char*, QWidget*> ours[] = {
        {"row", &row},         {"link button", &button}, {"range pill", &pill},
        {"role", &roled},      {"board grid", &grid},    {"board tab", strip.tabs().front()},
        {"scroll area", &area}};
    QAccessibleInterface* strangerInterface = QAccessible::queryAccessibleInterface(&stranger);
    for (const auto& [name, view] : ours) {
        SCOPED_TRACE(name);
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(interface, nullptr);
        const int count = interface->childCount();
        for (const int index : {count, count + 1, INT_MAX, -1, INT_MIN})
            EXPECT_EQ(interface->child(index), nullptr) << index;
        for (int index = 0; index < count; ++index) {
            QAccessibleInterface* child = interface->child(index);
            ASSERT_NE(child, nullptr) << index;
            EXPECT_EQ(interface->indexOfChild(child), index);
        }
        EXPECT_EQ(interface->indexOfChild(nullptr), -1);
        EXPECT_EQ(interface->indexOfChild(strangerInterface), -1);
        if (QAccessibleActionInterface* actions = interface->actionInterface())
            actions->doAction(QStringLiteral("no such action"));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(pillClicks, 0);
}

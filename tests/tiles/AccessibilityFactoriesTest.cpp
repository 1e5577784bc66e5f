#include "WithoutTypeInfo.h"

#include "TempHome.h"
#include "look/AccessibleRole.h"
#include "tiles/LinkRowView.h"
#include "tiles/LinksTile.h"
#include "widgets/fleet/BrenitTimelineTile.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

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

// The settings windows as the dashboard opens them, under the application's style, walked
// with Tab from their first stop back round to it: every stop shows that it has the keyboard
// focus (what is drawn around it while it has the focus differs from what is drawn there once
// Tab has taken the focus on), and Space presses each button and box that Tab reaches.

#include "look/Appearance.h"
#include "look/Palette.h"
#include "platform/AppTheme.h"
#include "settings/WidgetEditors.h"

#include "ShownDashboard.h"
#include "UiEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// More stops than any window has: a chain that does not come round ends the walk.
constexpr int stopLimit = 400;

class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Appearance::apply(AppTheme::light);
        Palette::setDarkProvider([] { return false; });
        // A field's caret shows at once and does not blink away between two looks.
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void TearDown() override
    {
        QApplication::setCursorFlashTime(flashTime);
        QApplication::setStyle(QStringLiteral("Fusion"));
        Palette::setDarkProvider({});
    }
    int flashTime = 0;
};

bool isStyledButton(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget);
}

std::string describe(const QWidget* widget)
{
    std::string text = widget->metaObject()->className();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text += " \"" + button->text().toStdString() + "\"";
    else if (!widget->accessibleName().isEmpty())
        text += " \"" + widget->accessibleName().toStdString() + "\"";
    return text;
}

// What is drawn around a view in its window.
QImage around(QWidget* window, const QWidget* view)
{
    const QRect box(view->mapTo(window, QPoint(0, 0)), view->size());
    return window->grab(box.adjusted(-4, -4, 4, 4) & window->rect()).toImage();
}

QWidget* shownWindowOtherThan(const std::set<QWidget*>& before)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !before.count(widget))
            return widget;
    }
    return nullptr;
}

struct Stop {
    QPointer<QWidget> view;
    QImage focused;
    QImage after; // once Tab has taken the focus out of it
};

// The window's Tab stops, from the one Tab first reaches round to it, each drawn with the focus
// and again once the focus has left it and whatever it holds.
std::vector<Stop> walk(QWidget* window)
{
    std::vector<Stop> stops;
    std::vector<std::size_t> waiting; // stops not yet drawn without the focus
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                    Qt::Key_Tab);
    while (int(stops.size()) < stopLimit) {
        QWidget* current = QApplication::focusWidget();
        std::erase_if(waiting, [&](std::size_t i) {
            QWidget* view = stops[i].view;
            if (view && (view == current || (current && view->isAncestorOf(current))))
                return false;
            if (view)
                stops[i].after = around(window, view);
            return true;
        });
        if (!current || current->window() != window)
            break;
        if (!stops.empty() && stops.front().view == current)
            break; // round again
        stops.push_back({current, around(window, current), {}});
        waiting.push_back(stops.size() - 1);
        QTest::keyClick(current, Qt::Key_Tab);
    }
    return stops;
}

struct WindowCase {
    std::string name;
    std::function<void(DashboardViewController&)> open;
};

std::vector<WindowCase> windowCases()
{
    std::vector<WindowCase> cases = {
        {"Sections", [](DashboardViewController& d) { d.manageSections(); }},
        {"Boards", [](DashboardViewController& d) { d.showBoards(); }},
        {"Customize Header", [](DashboardViewController& d) { d.showHeaderSettings(); }},
        {"Add Widget", [](DashboardViewController& d) { d.showWidgetGallery(); }},
        {"Widget builder",
         [](DashboardViewController& d) { d.presentTemplateBuilder(std::nullopt, std::nullopt); }},
    };
    for (const WidgetKind kind : WidgetKind::allCases()) {
        if (!WidgetEditors::hasEditor(kind) || kind == WidgetKind::template_)
            continue;
        cases.push_back(
            {kind.rawValue().toStdString() + " settings", [kind](DashboardViewController& d) {
                 d.presentSettings(WidgetSpec{QUuid::createUuid(), kind, 6, {}});
             }});
    }
    return cases;
}

} // namespace

TEST_F(KeyboardFocusTest, EveryTabStopOfTheSettingsWindowsShowsItsFocusAndSpacePressesButtons)
{
    ShownDashboard app;
    for (const WindowCase& c : windowCases()) {
        SCOPED_TRACE(c.name);
        std::set<QWidget*> before;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                before.insert(widget);
        c.open(app.dashboard);
        QWidget* window = nullptr;
        ASSERT_TRUE(UiEvents::waitFor([&] { return (window = shownWindowOtherThan(before)); }));
        ASSERT_TRUE(UiEvents::showActive(window));
        QCoreApplication::processEvents();

        const std::vector<Stop> stops = walk(window);
        EXPECT_GT(stops.size(), 1u);
        EXPECT_LT(stops.size(), std::size_t(stopLimit)) << "Tab never comes round";
        int buttons = 0;
        for (const Stop& stop : stops) {
            if (!stop.view)
                continue;
            buttons += isStyledButton(stop.view) ? 1 : 0;
            EXPECT_FALSE(stop.after.isNull()) << describe(stop.view);
            EXPECT_NE(stop.focused, stop.after)
                << describe(stop.view) << " draws nothing for the focus";
        }

        // Space presses what Tab reaches, and nothing more: the buttons' own handlers are
        // let go first, so that a press neither closes the window nor edits anything.
        for (const Stop& stop : stops) {
            auto* button = qobject_cast<QAbstractButton*>(stop.view.data());
            if (!button || !isStyledButton(button) || !button->isEnabled())
                continue;
            for (const auto signal : {&QAbstractButton::clicked, &QAbstractButton::toggled})
                QObject::disconnect(button, signal, nullptr, nullptr);
            for (const auto signal : {&QAbstractButton::pressed, &QAbstractButton::released})
                QObject::disconnect(button, signal, nullptr, nullptr);
            QSignalSpy clicks(button, &QAbstractButton::clicked);
            const bool checked = button->isChecked();
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            EXPECT_EQ(clicks.count(), 1) << describe(button);
            EXPECT_EQ(button->isChecked(), button->isCheckable() ? !checked : checked)
                << describe(button);
        }
        EXPECT_GT(buttons, 0) << "every settings window has a button";

        window->close();
        QCoreApplication::processEvents();
    }
}

#include "look/ClosureButton.h"
#include "look/SettingsEditor.h"
#include "settings/HeaderStatusSettingsWindowController.h"
#include "settings/ManageBoardsWindowController.h"
#include "settings/SectionsWindowController.h"
#include "settings/WidgetSettingsController.h"

#include "look/Palette.h"
#include "look/Typography.h"

#include "RenderHelper.h"
#include "SettingsTestSupport.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

struct Look {
    const char* name;
    bool dark;
    int offset;
};
const Look looks[] = {{"light-0", false, 0}, {"dark-2", true, 2}};

class SettingsRenderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Palette::setDarkProvider({});
        Typography::setOffsetOverride(std::nullopt);
    }
    void use(const Look& look)
    {
        const bool dark = look.dark;
        Palette::setDarkProvider([dark] { return dark; });
        Typography::setOffsetOverride(look.offset);
    }
    // Renders the window, writes settings-png/<name>.png beside the test program for a reviewer and
    // checks that the footer's buttons sit inside it.
    QImage render(QWidget* window, const QString& name)
    {
        window->show();
        QCoreApplication::processEvents();
        const QImage image = RenderHelper::render(window);
        // Beside the test program, in the build tree, whatever the working folder.
        const QString folder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/settings-png/");
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + name + QStringLiteral(".png")));
        for (ClosureButton* button : window->findChildren<ClosureButton*>()) {
            if (button->text() != QStringLiteral("Save") &&
                button->text() != QStringLiteral("Done"))
                continue;
            const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << name.toStdString();
        }
        window->close();
        return image;
    }
    TempHome home;
};

} // namespace

// Every editor fits its window's width at both text offsets: nothing scrolls sideways or is
// cut at the right edge, and the window background follows the appearance.
TEST_F(SettingsRenderTest, EveryWidgetSettingsWindowFitsItsWidth)
{
    for (const Look& look : looks) {
        use(look);
        for (WidgetKind kind : WidgetKind::allCases()) {
            const QString name = kind.rawValue() + QLatin1Char('-') + QString::fromUtf8(look.name);
            SCOPED_TRACE(name.toStdString());
            WidgetSpec spec;
            spec.kind = kind;
            WidgetSettingsController window(spec, {});
            const QImage image = render(&window, name);
            auto* scroll = window.findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            EXPECT_LE(window.editor()->minimumSizeHint().width(), scroll->viewport()->width());
            EXPECT_EQ(RenderHelper::colorAt(image, 2, 2).rgb(), Palette::window().rgb());
        }
    }
}

TEST_F(SettingsRenderTest, TheListAndHeaderWindowsRender)
{
    for (const Look& look : looks) {
        use(look);
        MemoryEditing store(DashboardCollection::sample());
        SectionsWindowController sections(store);
        render(&sections, QStringLiteral("sections-") + QString::fromUtf8(look.name));
        ManageBoardsWindowController boards(store);
        render(&boards, QStringLiteral("boards-") + QString::fromUtf8(look.name));
        HeaderStatusSettingsWindowController header({}, {});
        const QImage image =
            render(&header, QStringLiteral("header-") + QString::fromUtf8(look.name));
        EXPECT_EQ(RenderHelper::colorAt(image, 2, 2).rgb(), Palette::window().rgb());
    }
}

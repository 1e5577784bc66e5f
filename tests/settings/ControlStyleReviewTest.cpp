// The windows as the application shows them, under its control style and palette, light and
// dark: a settings window whose rows overflow, the header window with a stored key, the kiosk
// editor, the gallery, the widget builder's segmented tabs and a menu with a row under the
// pointer. Images go to control-style-png/ for a reviewer.

#include "datawidgets/TemplateBuilderWindowController.h"
#include "gallery/WidgetGalleryWindowController.h"
#include "kiosk/KioskEditorView.h"
#include "look/Appearance.h"
#include "look/ControlStyle.h"
#include "look/Palette.h"
#include "settings/HeaderStatusSettingsWindowController.h"
#include "settings/WidgetSettingsController.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "TestOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

class ControlStyleReviewTest : public ::testing::Test {
protected:
    void SetUp() override { saved = QApplication::palette(); }
    void TearDown() override
    {
        QApplication::setPalette(saved);
        QApplication::setStyle(QStringLiteral("Fusion"));
        Palette::setDarkProvider({});
    }
    // The shell's own set-up: our style and the theme's palette.
    void use(bool dark)
    {
        Appearance::apply(dark ? AppTheme::dark : AppTheme::light);
        Palette::setDarkProvider([dark] { return dark; });
    }
    void write(QWidget* window, const QString& name)
    {
        window->show();
        QCoreApplication::processEvents();
        const QImage image = RenderHelper::render(window);
        EXPECT_TRUE(image.save(
            TestOutput::path(QStringLiteral("control-style-png/") + name + QStringLiteral(".png"))))
            << name.toStdString();
    }

    TempHome home;
    QPalette saved;
};

// Every scroll bar in the window is the overlay one.
void expectOverlayBars(const QWidget* window, const char* name)
{
    for (const QScrollBar* bar : window->findChildren<QScrollBar*>()) {
        EXPECT_EQ(bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar), 1) << name;
    }
}

} // namespace

TEST_F(ControlStyleReviewTest, SettingsKioskAndGalleryWindowsTakeTheControlStyle)
{
    for (const bool dark : {false, true}) {
        use(dark);
        ASSERT_TRUE(qobject_cast<ControlStyle*>(QApplication::style()));
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");

        // A Markets list longer than the window: the body scrolls and its hint keeps the
        // height its words need instead of being squashed over the pop-ups.
        WidgetSpec stocks;
        stocks.id = QUuid::createUuid();
        stocks.kind = WidgetKind::stocks;
        WidgetConfig config;
        std::vector<QString> symbols;
        for (const char* symbol : {"AAPL", "MSFT", "NVDA", "GOOGL", "AMZN", "META", "TSLA", "BRK.B",
                                   "JPM", "V", "UNH", "XOM"})
            symbols.push_back(QString::fromLatin1(symbol));
        config.symbols = symbols;
        config.stockChart = StockChartConfig{};
        stocks.config = config;
        WidgetSettingsController markets(stocks, {});
        write(&markets, QStringLiteral("settings-markets-") + look);
        auto* scroll = markets.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the body scrolls";
        for (const QLabel* label : markets.findChildren<QLabel*>()) {
            if (!label->wordWrap() || !label->isVisibleTo(&markets) || label->text().isEmpty())
                continue;
            EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1)
                << label->text().toStdString();
            const QRect box(label->mapTo(&markets, QPoint()), label->size());
            for (const QComboBox* popup : markets.findChildren<QComboBox*>()) {
                const QRect other(popup->mapTo(&markets, QPoint()), popup->size());
                EXPECT_FALSE(box.intersects(other)) << label->text().toStdString();
            }
        }
        expectOverlayBars(&markets, "markets");

        HeaderStatusSettingsWindowController::Values values;
        values.ambeeKey = QStringLiteral("stored");
        HeaderStatusSettingsWindowController header(values, {});
        write(&header, QStringLiteral("settings-header-") + look);
        expectOverlayBars(&header, "header");

        KioskEditorView kiosk({}, KioskConfig{}, KioskEditorCallbacks{});
        kiosk.resize(1040, std::max(kiosk.sizeHint().height(), 480));
        write(&kiosk, QStringLiteral("kiosk-editor-") + look);

        WidgetPreviewLoader::Backend quiet;
        const auto never = [] {
            QPromise<std::optional<WidgetPayload>> promise;
            promise.start();
            return promise.future(); // previews stay in their loading state
        };
        quiet.fetchKind = [never](const WidgetSpec&) { return never(); };
        quiet.fetchTemplate = [never](const TemplateDefinition&) { return never(); };
        WidgetGalleryWindowController gallery({}, false, {}, quiet);
        write(&gallery, QStringLiteral("gallery-") + look);
        expectOverlayBars(&gallery, "gallery");

        TemplateBuilderWindowController builder(std::nullopt, {});
        write(&builder, QStringLiteral("builder-") + look);
        const QTabBar* tabs = builder.findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        // The chosen segment stands on the highlight colour, as the default button does.
        const QImage tabImage = RenderHelper::render(const_cast<QTabBar*>(tabs));
        const QRect chosen = tabs->tabRect(tabs->currentIndex());
        EXPECT_EQ(RenderHelper::colorAt(tabImage, chosen.left() + 5, chosen.center().y()),
                  QApplication::palette().color(QPalette::Highlight))
            << look.toStdString();

        QMenu menu;
        menu.addAction(QStringLiteral("Rename Board…"));
        menu.addSeparator();
        QAction* hovered = menu.addAction(QStringLiteral("Remove Board"));
        menu.addAction(QStringLiteral("Widget Text Size"))->setEnabled(false);
        menu.resize(menu.sizeHint());
        menu.setActiveAction(hovered);
        const QImage menuImage = RenderHelper::render(&menu, menu.size());
        EXPECT_TRUE(menuImage.save(TestOutput::path(QStringLiteral("control-style-png/menu-") +
                                                    look + QStringLiteral(".png"))));
    }
}

/*
 * Opens settings windows, draws them to images and measures what the layout produced: texts tall
 * enough, form rows apart, footer buttons inside the window. The fixture's use sets the appearance
 * and text offset before a window is built, and TearDown clears both, because they are set through
 * static functions and outlast the window. Geometry is final only after a window is shown and its
 * events are processed, so tests do that before measuring. The last test only compares words and
 * shows no window.
 */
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
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct Look {
    const char* name;
    bool dark;
    int offset;
};
// These two runs cover both appearances and the offsets 0 and 2. Offset 1 is drawn only by the
// hints test, which crosses light and dark with 0, 1 and 2.
const Look looks[] = {{"light-0", false, 0}, {"dark-2", true, 2}};

class SettingsRenderTest : public ::testing::Test {
protected:
    // GoogleTest runs this even when a fatal assertion has ended the test in mid-loop, so that
    // test's appearance does not carry over to the next one.
    void TearDown() override
    {
        Palette::setDarkProvider({});
        Typography::setOffsetOverride(std::nullopt);
    }
    void use(const Look& look)
    {
        // The lambda copies this bool. A reference to look would dangle: the hints test passes a
        // temporary that is gone once use returns, while the provider is called later, during
        // drawing.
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
            // Buttons are picked by their text. Others, such as "Add symbol", belong to the
            // scrolled form and may lie outside the visible window.
            if (button->text() != QStringLiteral("Save") &&
                button->text() != QStringLiteral("Done"))
                continue;
            // Maps the button's origin to window coordinates, however many parents lie between. In
            // a window 460 wide a button 80 wide may start at 380 at most, as it then covers 380
            // to 459.
            const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << name.toStdString();
        }
        // Closing hides the window but does not destroy it, as it lives on the caller's stack. The
        // first test shows it again to measure its texts.
        window->close();
        return image;
    }
    TempHome home;
};

// Every wrapping text of the window is tall enough for all its lines at the width it is laid
// out at, so no line is cut at the top or the bottom.
void expectTextsWhole(QWidget* window, const QString& name)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show along with the window, so rows that an
        // editor hides are skipped.
        if (!label->wordWrap() || !label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        // Lays the text out again at the label's real width, with a height that sets no limit. If
        // three lines need 48 pixels and the label has 40, the check below fails.
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | Qt::AlignLeft, label->text());
        EXPECT_LE(needed.height(), room.height())
            << name.toStdString() << ": \"" << label->text().left(40).toStdString()
            << "\" at width " << room.width();
    }
}

// The rows of the editor's form follow one another without overlapping and lie inside it.
void expectRowsApart(QWidget* editor, const QString& name)
{
    QLayout* stack = editor->layout();
    // A fatal assertion returns from this helper alone; the calling test goes on.
    ASSERT_NE(stack, nullptr);
    QRect previous;
    for (int i = 0; i < stack->count(); ++i) {
        QWidget* view = stack->itemAt(i)->widget();
        // Spacers and nested layouts have no widget. They are skipped like hidden rows, so
        // previous stays the last visible row.
        if (!view || !view->isVisibleTo(editor))
            continue;
        const QRect box = view->geometry();
        EXPECT_TRUE(editor->rect().contains(box))
            << name.toStdString() << ": row " << i << " lies outside the form";
        if (previous.isValid()) {
            // QRect::bottom() is top + height - 1. A row at 0 with height 30 has bottom 29, so the
            // next may start at 30: touching rows pass.
            EXPECT_GT(box.top(), previous.bottom())
                << name.toStdString() << ": row " << i << " overlaps the row above";
        }
        previous = box;
    }
}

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
            // Measured against the viewport, not the scroll area, whose width also takes in the
            // frame and the vertical scroll bar.
            EXPECT_LE(window.editor()->minimumSizeHint().width(), scroll->viewport()->width());
            EXPECT_EQ(RenderHelper::colorAt(image, 2, 2).rgb(), Palette::window().rgb());
            window.show();
            QCoreApplication::processEvents();
            expectTextsWhole(&window, name);
            window.close();
        }
    }
}

// The editors whose hints wrap at a width of their own, and those with long hints, whole in
// every appearance and text offset.
TEST_F(SettingsRenderTest, TheHintsOfTheEditorsAreWhole)
{
    const WidgetKind kinds[] = {WidgetKind::calculator, WidgetKind::pulse,
                                WidgetKind::wordOfDay,  WidgetKind::stocks,
                                WidgetKind::crypto,     WidgetKind::seismicPulse};
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            use({"", dark, offset});
            for (WidgetKind kind : kinds) {
                const QString name = QStringLiteral("hints-") + kind.rawValue() +
                                     (dark ? QStringLiteral("-dark-") : QStringLiteral("-light-")) +
                                     QString::number(offset);
                SCOPED_TRACE(name.toStdString());
                WidgetSpec spec;
                spec.kind = kind;
                WidgetSettingsController window(spec, {});
                window.show();
                QCoreApplication::processEvents();
                // Measured before render, because render closes the window.
                expectTextsWhole(&window, name);
                render(&window, name);
            }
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
        // Adding a board makes it active. This copy of the id lets selectBoard go back to the
        // first board before the list is drawn.
        const QUuid first = store.all.activeBoardID;
        store.addBoard(QStringLiteral("Markets"), DashboardLayout{});
        store.addKioskBoard(QStringLiteral("Kiosk"));
        store.selectBoard(first);
        ManageBoardsWindowController boards(store);
        render(&boards, QStringLiteral("boards-") + QString::fromUtf8(look.name));
        HeaderStatusSettingsWindowController header({}, {});
        const QImage image =
            render(&header, QStringLiteral("header-") + QString::fromUtf8(look.name));
        EXPECT_EQ(RenderHelper::colorAt(image, 2, 2).rgb(), Palette::window().rgb());
    }
}

// A Markets list of any length keeps its rows apart and its hint whole: the body scrolls to
// "Add symbol" rather than squeezing the form.
TEST_F(SettingsRenderTest, TheMarketsFormScrollsInsteadOfSqueezing)
{
    const char* const all[] = {"AAPL", "MSFT",  "NVDA", "GOOGL", "AMZN", "META",
                               "TSLA", "BRK.B", "JPM",  "V",     "UNH",  "XOM"};
    for (const Look& look : looks) {
        use(look);
        for (const int count : {1, 4, 6, 12}) {
            const QString name =
                QStringLiteral("markets-%1-rows-").arg(count) + QString::fromUtf8(look.name);
            SCOPED_TRACE(name.toStdString());
            WidgetSpec spec;
            spec.kind = WidgetKind::stocks;
            WidgetConfig config;
            // Takes the first count symbols: 1 gives AAPL alone, 12 the whole array. A larger
            // count would read past its end.
            config.symbols = std::vector<QString>(std::begin(all), std::begin(all) + count);
            config.stockChart = StockChartConfig{};
            spec.config = config;
            WidgetSettingsController window(spec, {});
            window.show();
            QCoreApplication::processEvents();
            expectTextsWhole(&window, name);
            expectRowsApart(window.editor(), name);
            auto* scroll = window.findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            QWidget* add = nullptr;
            for (ClosureButton* button : window.editor()->findChildren<ClosureButton*>()) {
                if (button->text() == QStringLiteral("Add symbol"))
                    add = button;
            }
            ASSERT_NE(add, nullptr);
            // Mapped to the scrolled widget, not the viewport: the button may be out of sight, but
            // it must lie inside the area that scrolling can reach.
            const QRect inDocument(add->mapTo(scroll->widget(), QPoint()), add->size());
            EXPECT_TRUE(scroll->widget()->rect().contains(inDocument)) << "Add symbol is whole";
            render(&window, name);
        }
    }
}

// No hint of an editor says again what the window's hint above it says.
TEST_F(SettingsRenderTest, NoEditorRepeatsTheWindowHint)
{
    // Gives the distinct lower-case words: "Add a city, a place" gives add, a, city and place. An
    // apostrophe splits too, so "don't" gives "don" and "t".
    const auto words = [](const QString& text) {
        QSet<QString> all;
        for (const QString& word : text.toLower().split(
                 QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts))
            all.insert(word);
        return all;
    };
    for (WidgetKind kind : WidgetKind::allCases()) {
        SCOPED_TRACE(kind.rawValue().toStdString());
        WidgetSpec spec;
        spec.kind = kind;
        WidgetSettingsController window(spec, {});
        const QSet<QString> above = words(WidgetSettingsController::hint(kind));
        if (above.isEmpty())
            continue;
        for (QLabel* label : window.editor()->findChildren<QLabel*>()) {
            if (!label->wordWrap())
                continue;
            const QSet<QString> own = words(label->text());
            // In a short text a few common words weigh too much: four shared out of five already
            // make 0.8.
            if (own.size() < 6)
                continue;
            // intersect changes the set it is called on, so it works on a copy and own keeps its
            // size for the division. Of ten words, seven shared pass with 0.7, while eight give
            // 0.8 and fail.
            const qsizetype shared = QSet<QString>(own).intersect(above).size();
            EXPECT_LT(double(shared) / double(own.size()), 0.8) << label->text().toStdString();
        }
    }
}

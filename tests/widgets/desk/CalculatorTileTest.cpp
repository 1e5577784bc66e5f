/*
 * Tests the calculator tile from its geometry up to the finished picture. Key and mouse events are
 * sent straight to the widgets, and the results are read back from the display, the tape history
 * and the stored tape. Layout, number placement and tape typing are checked as numbers, the typing
 * on a clock the test moves by hand. A parameterised test at the end renders the tile in its three
 * styles, light and dark, at the board's widths and text offsets, and measures whether the drawing
 * is present and readable. A tape is stored under its tile's id, so two tiles with the same id
 * share one.
 */
#include "DeskTesting.h"

#include "TempHome.h"
#include "look/TileMetrics.h"
#include "platform/UserDefaults.h"
#include "widgets/desk/CalculatorColors.h"
#include "widgets/desk/CalculatorDisplayView.h"
#include "widgets/desk/CalculatorKeypadView.h"
#include "widgets/desk/CalculatorTapeStore.h"
#include "widgets/desk/CalculatorTapeView.h"
#include "widgets/desk/CalculatorTile.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace DeskTesting;

namespace {

// WCAG relative luminance of a colour.
double luminance(const QColor& c)
{
    // Undoes the sRGB encoding of one channel: dark values are linear, the rest follow a power
    // curve.
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The strongest contrast between the key's face (sampled beside its left edge, level with
// the label) and any pixel of the label in the key's middle.
double labelContrast(const QImage& image, const QRectF& key)
{
    // The sample point lies 6 pixels in from the left edge and must miss the label; if it hit one,
    // the ratio would be measured against the wrong colour.
    const QColor face = image.pixelColor(QPoint(int(key.left() + 6), int(key.center().y())));
    const double faceL = luminance(face);
    // 1 is the ratio of two equal colours, so a label that is missing or has the colour of its key
    // returns 1 and fails the limits used below.
    double best = 1;
    // Half the width and 60 % of the height around the centre, which leaves out the key's borders.
    // The cut with the image's rectangle keeps the pixel reads inside the image.
    const QRect middle =
        QRectF(key.center().x() - key.width() * 0.25, key.center().y() - key.height() * 0.3,
               key.width() * 0.5, key.height() * 0.6)
            .toAlignedRect()
            .intersected(image.rect());
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const double l = luminance(image.pixelColor(x, y));
            // The lighter of the two goes on top, so light text on dark and dark text on light are
            // measured alike. White on black gives 1.05 / 0.05 = 21.
            best = std::max(best, (std::max(l, faceL) + 0.05) / (std::min(l, faceL) + 0.05));
        }
    return best;
}

// GoogleTest builds the fixture anew for each test, so each test starts with its own id and light
// drawing at offset 0.
class CalculatorTileTest : public ::testing::Test {
protected:
    TempHome home;
    Appearance appearance{false, 0};
    QUuid id = QUuid::createUuid();

    // Sends one press per character with key code 0, so the tile has to recognise these keys by
    // their text. The event goes directly to the tile and needs no focus or visible window.
    void type(CalculatorTile& tile, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&tile, &event);
        }
    }
    // For keys known by their code, such as Return, or pressed with a modifier; the text is empty
    // unless given.
    static void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &event);
    }
    static void mouse(QWidget* target, QEvent::Type type, QPointF at)
    {
        // The held buttons differ by event: during a press and a move the left button counts as
        // down, at the release it no longer does.
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

// Gives an empty rectangle for a key the pad does not show.
QRectF cellOf(const CalculatorKey& key, const QRectF& bounds)
{
    for (const auto& cell : CalculatorKeypadView::cells()) {
        if (cell.key == key)
            return CalculatorKeypadView::cellRect(cell, bounds);
    }
    return {};
}

} // namespace

TEST_F(CalculatorTileTest, KeypadGeometry)
{
    // At this size the numbers come out whole: four columns of 64 with three gaps of 7 make 277,
    // and five rows of 40 with four gaps of 7 make 228. The 0 key spans two columns and their gap,
    // 64 + 7 + 64 = 135, and the decimal key starts at 142.
    const QRectF bounds(0, 0, 277, 228);
    const QRectF seven = cellOf(CalculatorKey::digitKey("7"), bounds);
    EXPECT_EQ(seven.size(), QSizeF(64, 40));
    const QRectF zero = cellOf(CalculatorKey::digitKey("0"), bounds);
    EXPECT_EQ(zero, QRectF(0, 4 * 47, 135, 40));
    EXPECT_EQ(cellOf(CalculatorKey::decimal, bounds).left(), 142);
    EXPECT_EQ(CalculatorKeypadView::keyAt(QPointF(66, 10), bounds), std::nullopt); // a gap
    // Three gaps of 7 need more than a width of 10, so no room is left for keys and a point inside
    // the bounds finds none.
    EXPECT_EQ(CalculatorKeypadView::keyAt(QPointF(5, 5), QRectF(0, 0, 10, 200)), std::nullopt);

    const QSizeF strip(300, 24);
    // Five chips with gaps of 6: (300 - 24) / 5 = 55.2, and the last starts at 4 × 61.2 = 244.8.
    EXPECT_NEAR(CalculatorSciStripView::chipRect(0, strip).width(), 55.2, 1e-9);
    EXPECT_NEAR(CalculatorSciStripView::chipRect(4, strip).left(), 244.8, 1e-9);
}

TEST_F(CalculatorTileTest, PressFollowsThePointerAndReleaseDeliversThatKey)
{
    CalculatorKeypadView pad(CalculatorStyle::glass);
    pad.resize(277, 228);
    std::vector<CalculatorKey> delivered;
    // The callback writes into a local vector, so deliveries can be counted as well as compared.
    pad.onKey = [&](const CalculatorKey& k) { delivered.push_back(k); };
    const QRectF b = pad.rect();
    const QPointF seven = cellOf(CalculatorKey::digitKey("7"), b).center();
    const QPointF eight = cellOf(CalculatorKey::digitKey("8"), b).center();

    mouse(&pad, QEvent::MouseButtonPress, seven);
    EXPECT_EQ(pad.pressedKey(), CalculatorKey::digitKey("7"));
    mouse(&pad, QEvent::MouseMove, eight);
    EXPECT_EQ(pad.pressedKey(), CalculatorKey::digitKey("8"));
    // The key under the pointer at the release counts, not the one first pressed: 7 is pressed, 8
    // is delivered, once.
    mouse(&pad, QEvent::MouseButtonRelease, eight);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], CalculatorKey::digitKey("8"));

    // Released in a gap: nothing delivered, nothing left pressed.
    mouse(&pad, QEvent::MouseButtonPress, seven);
    // x = 67 lies in the gap between the first two columns, which runs from 64 to 71.
    mouse(&pad, QEvent::MouseMove, QPointF(67, 20));
    mouse(&pad, QEvent::MouseButtonRelease, QPointF(67, 20));
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(pad.pressedKey());

    // Keys the pad does not show do not flash it.
    pad.flash(CalculatorKey::backspace);
    EXPECT_FALSE(pad.pressedKey());
    pad.flash(CalculatorKey::digitKey("5"));
    EXPECT_EQ(pad.pressedKey(), CalculatorKey::digitKey("5"));
}

TEST_F(CalculatorTileTest, KeyboardAndTapeLines)
{
    CalculatorTile tile(id, CalculatorConfig{});
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Calculator. Display 0."));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Tape · empty"));
    EXPECT_EQ(tile.fixedHeight(), TileMetrics::height(WidgetKind::calculator));

    type(tile, QStringLiteral("5"));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Calculator.  5."));
    type(tile, QStringLiteral("+3"));
    // Return does the work of the equals key. The finished line must appear in the tile's history
    // and, by the check below, already be in the store.
    key(&tile, Qt::Key_Return);
    EXPECT_EQ(tile.displayView()->displayText(), QStringLiteral("8"));
    EXPECT_EQ(tile.history(), QStringList{QStringLiteral("5 + 3 = 8")});
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Tape · 1 entry"));
    EXPECT_EQ(CalculatorTapeStore::load(id), tile.history());

    // Ctrl, Alt and Meta combinations are left to the tile's own keys.
    key(&tile, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    EXPECT_EQ(tile.displayView()->displayText(), QStringLiteral("8"));
    type(tile, QStringLiteral("C"));
    EXPECT_EQ(tile.displayView()->displayText(), QStringLiteral("0"));
    // Return with nothing to evaluate writes nothing.
    key(&tile, Qt::Key_Enter);
    EXPECT_EQ(tile.history().size(), 1);

    // Backspace shortens 12 to 1 before the multiplication. The typed * is taped as ×, and the
    // count now takes the plural.
    type(tile, QStringLiteral("12"));
    key(&tile, Qt::Key_Backspace);
    type(tile, QStringLiteral("*2="));
    EXPECT_EQ(tile.history().last(), QStringLiteral("1 × 2 = 2"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Tape · 2 entries"));
}

TEST_F(CalculatorTileTest, TheLocalesDecimalKeyIsTheDecimalPoint)
{
    const struct {
        const char* locale;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"de_DE", "1,5*2=", "3"},
        {"de_DE", "1.5*2=", "3"},
        {"en_US", "1.5*2=", "3"},
        {"en_US", "1,5*2=", "30"}, // a grouping comma is not a key
    };
    // A default-constructed QLocale is the current default. It is kept here and put back after the
    // loop, because the default is shared by the whole process.
    const QLocale before;
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Built after the locale is set, with an id of its own so that no stored tape is carried
        // from one row to the next.
        CalculatorTile tile(QUuid::createUuid(), CalculatorConfig{});
        type(tile, QString::fromLatin1(c.typed));
        // In the last row the comma is ignored, so the keys are 15 * 2 and the result is 30.
        EXPECT_EQ(tile.displayView()->displayText(), QString::fromLatin1(c.shown))
            << c.locale << " " << c.typed;
    }
    QLocale::setDefault(before);
}

TEST_F(CalculatorTileTest, TheFiftyFirstResultLeavesFiftyLines)
{
    // The glass style names itself in the header instead of counting the tape, yet the history is
    // kept and stored in the same way.
    CalculatorTile tile(id, CalculatorConfig{CalculatorStyle::glass});
    for (int i = 0; i < 51; ++i)
        type(tile, QStringLiteral("1+1="));
    EXPECT_EQ(tile.history().size(), 50);
    EXPECT_EQ(CalculatorTapeStore::load(id).size(), 50);
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Glass · Standard"));

    // A rebuilt desk tile shows the last three lines fully typed, the newest emphasised.
    CalculatorTile rebuilt(id, CalculatorConfig{});
    EXPECT_EQ(rebuilt.trailingText(), QStringLiteral("Tape · 50 entries"));
    const auto lines = rebuilt.tapeView()->lines();
    ASSERT_EQ(lines.size(), 3u);
    // Loaded lines are not typed out again: the full length is visible at once and no cursor is
    // drawn.
    EXPECT_EQ(lines[2].visibleCount, lines[2].text.size());
    EXPECT_FALSE(lines[2].showsCursor);
    EXPECT_TRUE(lines[2].emphasized);
    EXPECT_FALSE(lines[1].emphasized);
}

TEST_F(CalculatorTileTest, StoredTapeThatIsNotAListOfTextsIsEmpty)
{
    UserDefaults::standard().setValue(CalculatorTapeStore::key(id), QJsonValue(3));
    EXPECT_TRUE(CalculatorTapeStore::load(id).isEmpty());
    // One wrong element makes the whole list count as empty; the text beside it is not rescued.
    UserDefaults::standard().setValue(CalculatorTapeStore::key(id),
                                      QJsonArray{QStringLiteral("a"), 4});
    EXPECT_TRUE(CalculatorTapeStore::load(id).isEmpty());
    // The id goes into the key in capitals and without its braces. Tapes are found again by this
    // exact text, so a change of format would orphan the stored ones.
    EXPECT_EQ(CalculatorTapeStore::key(QUuid("{6f1f7e1a-0000-4000-8000-00000000000a}")),
              QStringLiteral("PlaxaCalculatorTape-6F1F7E1A-0000-4000-8000-00000000000A"));
}

TEST_F(CalculatorTileTest, LayoutOfTheThreeLooks)
{
    // The tape's width follows the tile within limits: 138 at a width of 150, held at 380 when the
    // tile is 600 wide, and at 120 when it is 100 wide. In the last case it stays centred and
    // hangs over by 10 on both sides, hence the left edge of -10.
    const auto desk = CalculatorTile::frames(CalculatorStyle::tapeDesk, QRectF(0, 0, 150, 358));
    EXPECT_EQ(desk.tape.width(), 138);
    EXPECT_EQ(desk.slot.left(), 20);
    const auto wide = CalculatorTile::frames(CalculatorStyle::tapeDesk, QRectF(0, 0, 600, 358));
    EXPECT_EQ(wide.tape.width(), 380);
    EXPECT_EQ(wide.slot.left(), 36);
    const auto narrow = CalculatorTile::frames(CalculatorStyle::tapeDesk, QRectF(0, 0, 100, 358));
    EXPECT_EQ(narrow.tape, QRectF(-10, 0, 120, 70));
    EXPECT_EQ(wide.keypad.top(), 150);

    // These bounds start at (18, 44), and the frames are in the same coordinates: the strip sits
    // 106 below the top, and the keypad follows its 24 pixels after a gap of 6, at 180.
    const auto neon = CalculatorTile::frames(CalculatorStyle::neon, QRectF(18, 44, 300, 358));
    EXPECT_EQ(neon.strip, QRectF(18, 150, 300, 24));
    EXPECT_EQ(neon.keypad.top(), 180);
    EXPECT_TRUE(neon.showsStrip);
    const auto glass = CalculatorTile::frames(CalculatorStyle::glass, QRectF(18, 44, 300, 358));
    EXPECT_EQ(glass.keypad.top(), 160);
    EXPECT_FALSE(glass.showsTape);
}

TEST_F(CalculatorTileTest, DisplayShrinksLongNumbersAndColoursErrors)
{
    using V = CalculatorDisplayView;
    const QString wide = QStringLiteral("888,888,888,888,888");
    // A long number gets a smaller type than the normal 50, but not below 16, and has to fit a
    // width of 200; the extra 1 allows for rounding in the text measurement. A single 0 keeps the
    // full 50.
    const auto placed = V::placeNumber(CalculatorStyle::glass, QSizeF(241.5, 104), wide);
    EXPECT_LT(placed.size, 50);
    EXPECT_GE(placed.size, 16);
    EXPECT_LE(placed.textSize.width(), 200 + 1);
    EXPECT_EQ(V::placeNumber(CalculatorStyle::glass, QSizeF(241.5, 104), QStringLiteral("0")).size,
              50);
    EXPECT_EQ(V::numberColor(CalculatorStyle::tapeDesk, QStringLiteral("Error")),
              CalculatorColors::lcdError);
    // The error colour depends on the exact text: with a trailing space it is drawn as an ordinary
    // number.
    EXPECT_EQ(V::numberColor(CalculatorStyle::tapeDesk, QStringLiteral("Error ")),
              CalculatorColors::lcdGlow);

    V view(CalculatorStyle::neon);
    // The result says whether anything changed. A new view already holds an empty expression and
    // 0, so setting these again reports no change.
    EXPECT_FALSE(view.setTexts(QString(), QStringLiteral("0")));
    EXPECT_TRUE(view.setTexts(QStringLiteral("2 +"), QStringLiteral("0")));
}

TEST_F(CalculatorTileTest, TapeTypesEachCharacterOnItsDeadline)
{
    // One deadline per character, in seconds from the start of typing and rising unevenly: the
    // gaps are 0.024, 0.052, 0.037 and so on.
    const auto deadlines = CalculatorTapeView::characterDeadlines(QStringLiteral("2 + 3 = 5"));
    const double expected[] = {0.024, 0.076, 0.113, 0.167, 0.187, 0.237, 0.283, 0.335, 0.356};
    ASSERT_EQ(deadlines.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(deadlines[i], expected[i], 1e-9) << i;

    double now = 100;
    CalculatorTapeView tape;
    // The clock reads the local variable by reference, so changing it moves the tape's time
    // without waiting. advance() then brings the lines up to that time.
    tape.setClock([&] { return now; });
    tape.resize(300, 70);
    tape.show();
    tape.append(QStringLiteral("2 + 3 = 5"));
    auto lines = tape.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].frame.top(), 61); // one pitch below the lowest slot
    EXPECT_EQ(lines[0].visibleCount, 0);
    EXPECT_TRUE(lines[0].showsCursor);

    // A new line first slides up for 0.16 s and then types. At 0.2 s of typing the fifth deadline
    // (0.187) has passed and the sixth (0.237) has not, and the line has settled 20 higher, at 41.
    now += 0.16 + 0.2;
    tape.advance();
    lines = tape.lines();
    EXPECT_EQ(lines[0].visibleCount, 5); // deadlines up to 0.187 s
    EXPECT_EQ(lines[0].frame.top(), 41);
    // Past the last deadline of 0.356 s, so the text is whole and the cursor is gone.
    now = 100 + 0.16 + 0.417;
    tape.advance();
    EXPECT_FALSE(tape.lines()[0].showsCursor);
    EXPECT_EQ(tape.lines()[0].visibleCount, 9);

    // An append while typing shows the previous line whole; a fourth pushes the oldest out.
    tape.append(QStringLiteral("b"));
    tape.append(QStringLiteral("c"));
    EXPECT_EQ(tape.lines()[1].visibleCount, 1);
    tape.append(QStringLiteral("d"));
    // Long enough for the slide to end. The three slots are 20 apart with tops at 1, 21 and 41,
    // and the ink goes by position, palest for the oldest line.
    now += 0.4;
    tape.advance();
    lines = tape.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, QStringLiteral("b"));
    EXPECT_EQ(lines[0].frame.top(), 1);
    EXPECT_EQ(lines[0].ink, CalculatorColors::paperFaint);
    EXPECT_EQ(lines[1].ink, CalculatorColors::paperMuted);
    EXPECT_EQ(lines[2].ink, CalculatorColors::paperText);
}

TEST_F(CalculatorTileTest, LongTapeLinesNarrowTheirTypeToFit)
{
    const QString line = QStringLiteral("60 ÷ 7 = 8.5714285714");
    const QFont fitted = CalculatorTapeView::lineFont(true, line, 180);
    EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(line), 180);
    // With 1000 to spare the line keeps its larger type, so the smaller size at 180 comes from the
    // fitting.
    EXPECT_LT(fitted.pointSizeF(), CalculatorTapeView::lineFont(true, line, 1000).pointSizeF());
}

// One case per style and appearance, so each stays short; every width and offset inside it.
class CalculatorTileLooks
    : public CalculatorTileTest,
      public ::testing::WithParamInterface<std::tuple<CalculatorStyle, bool>> {};

TEST_P(CalculatorTileLooks, RenderAtEveryWidth)
{
    const auto [style, dark] = GetParam();
    for (const int offset : {0, 1, 2}) {
        // Stays in force until the end of this offset's loop, so it covers both the building and
        // the drawing of the tiles.
        Appearance look(dark, offset);
        for (const int width : tileWidths) {
            // A fresh id gives the tile exactly the tape saved next. The save has to come before
            // the tile is built, since the tile takes its history from the store when it is made.
            const QUuid widget = QUuid::createUuid();
            CalculatorTapeStore::save({QStringLiteral("2 + 3 = 5"), QStringLiteral("5 × 12 = 60"),
                                       QStringLiteral("60 ÷ 7 = 8.5714285714")},
                                      widget);
            CalculatorTile tile(widget, CalculatorConfig{style});
            // Leaves a grouped number on the display and a pending operator in the expression, so
            // both texts are drawn.
            type(tile, QStringLiteral("1234.5*"));
            const QImage image = renderTile(&tile, width, dark);
            const QString name = QStringLiteral("calculator-%1-%2-%3-%4")
                                     .arg(int(style))
                                     .arg(dark ? "dark" : "light")
                                     .arg(offset)
                                     .arg(width);
            writePng(image, name);
            // The display and the last keypad row are drawn inside the tile.
            const QRect display = tile.displayView()->geometry();
            EXPECT_TRUE(hasDetail(image, display)) << name.toStdString();
            const QRect pad = tile.keypadView()->geometry();
            EXPECT_LE(pad.bottom(), int(tile.fixedHeight())) << name.toStdString();
            // Looks at the bottom 30 pixels of the keypad, where a last row that was cut off or
            // left undrawn would show as a single colour.
            EXPECT_TRUE(hasDetail(image, pad.adjusted(0, pad.height() - 30, 0, 0)))
                << name.toStdString();
            // The number fits the display.
            const auto placed = CalculatorDisplayView::placeNumber(
                style, display.size(), tile.displayView()->displayText());
            // A negative x would mean that the number starts left of the display.
            EXPECT_GE(placed.origin.x(), 0) << name.toStdString();
            // The other two styles have a small label in the display's top left corner; its
            // contrast is measured in the same way as that of a key.
            if (style != CalculatorStyle::tapeDesk) {
                const QRectF label(display.left() + 8, display.top() + 11, 72, 16);
                EXPECT_GE(labelContrast(image, label), 2.5) << name.toStdString();
            }
            // Every key's label stands out from its key in both appearances (white on
            // the orange equals key comes to 2.9).
            for (const auto& cell : CalculatorKeypadView::cells()) {
                // Cell rectangles are relative to the keypad, while the image shows the whole
                // tile, so they are moved by the keypad's position before sampling.
                const QRectF key =
                    CalculatorKeypadView::cellRect(cell, QRectF(QPointF(), QSizeF(pad.size())))
                        .translated(pad.topLeft());
                EXPECT_GE(labelContrast(image, key), 2.5)
                    << name.toStdString() << " key at " << key.x() << "," << key.y();
            }
        }
    }
}

// Three styles times light and dark give six cases.
INSTANTIATE_TEST_SUITE_P(Looks, CalculatorTileLooks,
                         ::testing::Combine(::testing::Values(CalculatorStyle::tapeDesk,
                                                              CalculatorStyle::glass,
                                                              CalculatorStyle::neon),
                                            ::testing::Bool()));

/*
 * Checks the two tiles that stand in for a widget without data: the skeleton with its pulsing bars
 * and the error tile with its message and retry button. The fixture answers the reduced-motion
 * question from a flag that tests set before they build a tile, and lets them switch the
 * appearance through an inherited one. Sizes and texts are read after a render, since that is when
 * a tile lays out its children for its width. Pulsing is tested in a real scrolling window,
 * because it depends on whether the tile can be seen.
 */
#include "look/ChromeButton.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "platform/MotionPreference.h"
#include "tiles/ErrorTile.h"
#include "tiles/SkeletonTile.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "ScrolledHost.h"
#include "TileTesting.h"
#include "UiEvents.h"
#include "ViewLook.h"
#include "WidthCases.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

using namespace TileTesting;

namespace {

class PlaceholderTilesTest : public TileTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the motion provider only
        // exists inside the surroundings the base sets up.
        TileTest::SetUp();
        // The lambda captures the fixture and reads the flag anew on each call, so a test may flip
        // it between two tiles. TearDown has to take the provider away, or it would point at a
        // destroyed fixture.
        MotionPreference::setProvider([this] { return reduceMotion; });
    }
    void TearDown() override
    {
        MotionPreference::setProvider({});
        TileTest::TearDown();
    }

    bool reduceMotion = false;
};

// Colours read back from a premultiplied image lose a little to rounding, more so at low alpha. A
// channel of 100 at alpha 26 is stored as 10 and comes back as 98, which a tolerance of 2 per
// channel still accepts. Alpha is compared too.
bool sameColor(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2 && std::abs(a.alpha() - b.alpha()) <= 2;
}

} // namespace

TEST_F(PlaceholderTilesTest, SkeletonTakesTheKindsHeaderUnlessTold)
{
    SkeletonTile plain(WidgetKind::moon);
    EXPECT_EQ(plain.kind(), WidgetKind::moon);
    // The enumerator is wrapped in the class to reach its title() method, so the expected text
    // comes from the kind itself and not from a copy here.
    EXPECT_EQ(plain.title(), WidgetKind(WidgetKind::moon).title());
    EXPECT_EQ(plain.trailingText(), QStringLiteral("Loading"));
    EXPECT_EQ(plain.accent().token(), Palette::accentToken(WidgetKind::moon));
    EXPECT_EQ(plain.fixedHeight(), TileMetrics::height(WidgetKind::moon));

    // Title, symbol, accent and height are each given and replace the kind's own, but the trailing
    // text stays "Loading".
    SkeletonTile told(WidgetKind::custom, QStringLiteral("Launch pad"), QStringLiteral("bolt.fill"),
                      TintColor(QColor(10, 20, 30)), 300.0);
    EXPECT_EQ(told.title(), QStringLiteral("Launch pad"));
    EXPECT_EQ(told.trailingText(), QStringLiteral("Loading"));
    EXPECT_EQ(told.accent().resolve(), QColor(10, 20, 30));
    EXPECT_EQ(told.fixedHeight(), 300);
}

TEST_F(PlaceholderTilesTest, SkeletonBarsAtEveryWidth)
{
    for (const qreal width : {120.0, 364.0, 572.0, 1000.0}) {
        const QRectF r(18, 44, width, 194);
        const auto bars = SkeletonTile::barFrames(r);
        // The bars stack from the top with a gap of 10 after the tall one and 8 between the rest:
        // 44 + 52 + 10 = 106, 106 + 12 + 8 = 126, 126 + 12 + 8 = 146. Only the widths follow the
        // rectangle, so its height of 194 plays no part.
        EXPECT_EQ(bars[0], QRectF(18, 44, width, 52));
        EXPECT_EQ(bars[1], QRectF(18, 106, width, 12));
        EXPECT_EQ(bars[2], QRectF(18, 126, width * 0.55, 12));
        EXPECT_EQ(bars[3], QRectF(18, 146, width * 0.75, 12));
    }
    // The same on the tile, and whatever the height of the content.
    for (const int height : {256, 100}) {
        // At a height of 100 the last bar, which ends at 146 + 12 = 158, lies below the tile's
        // edge and still keeps its place: the bars are not squeezed to fit.
        SkeletonTile tile(WidgetKind::weather, std::nullopt, std::nullopt, std::nullopt,
                          qreal(height));
        RenderHelper::render(&tile, QSize(436, height));
        const QRect content = tile.contentRect();
        // 436 less a margin of 18 on both sides. The round 400 makes the shares whole numbers, 220
        // for 0.55 and 300 for 0.75.
        ASSERT_EQ(content.width(), 400);
        EXPECT_EQ(tile.bars()[0]->geometry(), QRect(18, 44, 400, 52));
        EXPECT_EQ(tile.bars()[2]->geometry(), QRect(18, 126, 220, 12));
        EXPECT_EQ(tile.bars()[3]->geometry(), QRect(18, 146, 300, 12));
    }
}

TEST_F(PlaceholderTilesTest, BarsPulseTogetherUnlessMotionIsReduced)
{
    SkeletonTile pulsing(WidgetKind::news);
    const QVariantAnimation* pulse = pulsing.pulse();
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->objectName(), QStringLiteral("pulse"));
    // 0.35 to 0.9 over 1.2 seconds and back, for ever.
    EXPECT_EQ(pulse->startValue().toReal(), 0.35);
    // One loop holds both directions, with the peak at its middle, so it ends where it starts and
    // repeats without a jump. A quarter in, at 600 ms, the opacity is 0.625.
    EXPECT_EQ(pulse->keyValueAt(0.5).toReal(), 0.9);
    EXPECT_EQ(pulse->endValue().toReal(), 0.35);
    EXPECT_EQ(pulse->duration(), 2400);
    // In Qt a loop count of -1 means that the animation runs until it is stopped.
    EXPECT_EQ(pulse->loopCount(), -1);
    EXPECT_EQ(pulse->easingCurve().type(), QEasingCurve::Linear);
    for (const SkeletonBar* bar : pulsing.bars())
        EXPECT_EQ(bar->opacity(), 0.35);

    // It waits until the tile can be seen.
    EXPECT_NE(pulse->state(), QAbstractAnimation::Running);

    // Taken into account when a tile is built, hence the second tile. With reduced motion there is
    // no animation object at all, and the bars stand at full opacity instead of the pulse's
    // starting value.
    reduceMotion = true;
    SkeletonTile still(WidgetKind::news);
    EXPECT_EQ(still.pulse(), nullptr);
    for (const SkeletonBar* bar : still.bars())
        EXPECT_EQ(bar->opacity(), 1.0);
}

TEST_F(PlaceholderTilesTest, PulsesOnlyWhileItCanBeSeen)
{
    auto* tile = new SkeletonTile(WidgetKind::news);
    // Fetched once and watched to the end, so the test also shows that one and the same animation
    // stops and starts again, rather than being replaced.
    const QVariantAnimation* pulse = tile->pulse();
    ASSERT_NE(pulse, nullptr);
    ScrolledHost host(tile, int(tile->fixedHeight()));
    ASSERT_TRUE(host.shown());
    const auto running = [&] { return pulse->state() == QAbstractAnimation::Running; };

    // Below the fold: still.
    QCoreApplication::processEvents();
    // Checked after the event loop has had a turn, so that a start queued by showing the window
    // would have taken effect by now.
    EXPECT_FALSE(running());
    host.scroll(true);
    // Scrolling may take effect with a delay, so both directions are waited for, up to two
    // seconds.
    EXPECT_TRUE(UiEvents::waitFor(running, 2000));
    host.scroll(false);
    EXPECT_TRUE(UiEvents::waitFor([&] { return !running(); }, 2000));

    // Hidden in sight: still at once; shown again: running again.
    host.scroll(true);
    ASSERT_TRUE(UiEvents::waitFor(running, 2000));
    tile->hide();
    // Read without a wait or a turn of the event loop: hiding the tile has to stop the pulse
    // within the call. The same holds for hiding the window at the end.
    EXPECT_FALSE(running());
    tile->show();
    EXPECT_TRUE(UiEvents::waitFor(running, 2000));
    host.window()->hide();
    EXPECT_FALSE(running());
}

TEST_F(PlaceholderTilesTest, BarsTakeTheSkeletonColourOfTheAppearance)
{
    // Without the pulse the bar is painted at opacity 1; at the pulse's 0.35 the measured alpha
    // would not match the palette.
    reduceMotion = true;
    SkeletonTile tile(WidgetKind::weather);
    // Lays the tile out, which gives the bar the size that the image below is made from.
    RenderHelper::render(&tile, QSize(400, int(tile.fixedHeight())));
    QColor seen[2];
    for (const bool darkLook : {false, true}) {
        // Switched after the tile was built, so the bar has to look up its colour when it paints
        // and not keep the one from its construction.
        dark = darkLook;
        // The bar alone, on nothing: its own colour, alpha included.
        SkeletonBar* bar = tile.bars()[0];
        QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Empty flags leave out the window background that QWidget::render() draws by default.
        // Only the bar's own paint lands on the transparent image, and its alpha can be read.
        bar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        seen[darkLook] = RenderHelper::colorAt(image, image.width() / 2, image.height() / 2);
        EXPECT_TRUE(sameColor(seen[darkLook], Palette::color(PaletteToken::skeleton, darkLook)))
            << seen[darkLook].name(QColor::HexArgb).toStdString();
    }
    // Guards the comparison above: if both appearances gave one colour, the loop could not tell
    // whether the bar follows the switch.
    EXPECT_NE(seen[0], seen[1]);
}

TEST_F(PlaceholderTilesTest, GSettingsAnswerDecidesReducedMotion)
{
    // The sense is inverted: the setting says whether animations are on, so "false" means reduced
    // motion. The line break belongs to the command's output and must not matter. An empty answer
    // or an error text counts as no wish for less motion.
    EXPECT_TRUE(MotionPreference::parseGSettingsValue(QStringLiteral("false\n")));
    EXPECT_FALSE(MotionPreference::parseGSettingsValue(QStringLiteral("true\n")));
    EXPECT_FALSE(MotionPreference::parseGSettingsValue(QString()));
    EXPECT_FALSE(MotionPreference::parseGSettingsValue(QStringLiteral("No such schema")));
}

TEST_F(PlaceholderTilesTest, ErrorMessageNamesTheWidgetInLowerCase)
{
    ErrorTile tile(WidgetKind::pulse, QStringLiteral("No data available right now."));
    // The kind's title is put in lower case inside the sentence only; the header checked below
    // keeps "Hacker News".
    EXPECT_EQ(tile.messageLabel().text,
              QStringLiteral("Couldn't update hacker news. No data available right now. Vantobel "
                             "will keep trying in the background."));
    EXPECT_EQ(tile.title(), QStringLiteral("Hacker News"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Offline"));
    EXPECT_EQ(tile.fixedHeight(), TileMetrics::height(WidgetKind::pulse));
    // The limit before any layout. The test with the endless message shows more than two lines
    // once the tile has been rendered.
    EXPECT_EQ(tile.messageLabel().maxLines, 2);

    // A given title is used as it is, and the message keeps its own case and punctuation.
    EXPECT_EQ(
        ErrorTile::messageText(QStringLiteral("Sol Radio"), QStringLiteral("Server returned 503")),
        QStringLiteral("Couldn't update sol radio. Server returned 503 Vantobel will keep "
                       "trying in the background."));
    // Goes through the constructor instead of the static helper, to show that the message uses the
    // given title and not the one of the kind.
    ErrorTile titled(WidgetKind::custom, QStringLiteral("Couldn't read the response."),
                     QStringLiteral("Sol Radio"));
    EXPECT_EQ(titled.title(), QStringLiteral("Sol Radio"));
    EXPECT_TRUE(
        titled.messageLabel().text.startsWith(QStringLiteral("Couldn't update sol radio. ")));
}

// "Offline" only for a failure that reached no server; a server that answered is not the
// network's fault. The longer label, beside every kind's title, at every width a board gives
// and every look, leaves the header nothing less whole than "Offline" does.
TEST_F(PlaceholderTilesTest, TheLabelSaysOfflineOnlyWhenNoServerWasReached)
{
    // Everything between the message and the last argument is left unset, so two tiles of one kind
    // differ only in whether the failure counts as offline.
    const auto tile = [](WidgetKind kind, bool offline) {
        return std::make_unique<ErrorTile>(kind, QStringLiteral("No data available right now."),
                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                           std::function<void()>{}, offline);
    };
    EXPECT_EQ(tile(WidgetKind::news, false)->trailingText(), QStringLiteral("Unavailable"));
    EXPECT_EQ(tile(WidgetKind::news, true)->trailingText(), QStringLiteral("Offline"));

    for (const auto& [isDark, offset] : ViewLook::Look::all) {
        const ViewLook::Look look(isDark, offset);
        for (const BoardWidths::Placement& placement : BoardWidths::placements()) {
            for (const WidgetKind kind : WidgetKind::allCases()) {
                // Indexed by the bool of the inner loop: 0 for "Unavailable", 1 for "Offline".
                std::string problems[2];
                for (const bool offline : {false, true}) {
                    const auto error = tile(kind, offline);
                    error->resize(placement.width, int(error->fixedHeight()));
                    problems[offline] = WidthCases::lines(WidthCases::headerProblems(*error));
                }
                // The reports may quote the label, so it is made equal first. What then still
                // differs is a real loss, such as a title that is cut only beside the longer
                // label. Problems that both labels share do not fail the test.
                EXPECT_EQ(QString::fromStdString(problems[false])
                              .replace(QStringLiteral("Unavailable"), QStringLiteral("Offline"))
                              .toStdString(),
                          problems[true])
                    << kind.title().toStdString() << " at "
                    << WidthCases::describe({isDark, offset, placement});
            }
        }
    }
}

TEST_F(PlaceholderTilesTest, ErrorHeaderAlwaysShowsTheWarning)
{
    // The header draws the same with or without a symbol of the caller's.
    ErrorTile plain(WidgetKind::stocks, QStringLiteral("No data available right now."));
    ErrorTile told(WidgetKind::stocks, QStringLiteral("No data available right now."), std::nullopt,
                   QStringLiteral("chart.line.uptrend.xyaxis"));
    // Cuts out the left end of the header, 60 wide and 44 high, which is where the symbol stands.
    // The message and the button lie outside and cannot affect the result.
    const QImage a = RenderHelper::render(&plain, QSize(400, 256)).copy(0, 0, 60, 44);
    const QImage b = RenderHelper::render(&told, QSize(400, 256)).copy(0, 0, 60, 44);
    EXPECT_EQ(a, b);
}

// A failure reads whole at every width a board gives and every text size, above the button;
// only a text longer than the tile holds is cut, on the last line that fits.
TEST_F(PlaceholderTilesTest, TheWholeMessageWrapsAboveTheButton)
{
    const QString longest = QStringLiteral("The server closed the connection without answering.");
    for (const int offset : {0, 1, 2}) {
        // A setting for the whole process, so it is taken back after the loop; the tiles further
        // down are meant to be measured without it.
        Typography::setOffsetOverride(offset);
        for (const int width : BoardWidths::tileWidths()) {
            SCOPED_TRACE("offset " + std::to_string(offset) + " width " + std::to_string(width));
            ErrorTile tile(WidgetKind::news, longest);
            RenderHelper::render(&tile, QSize(width, int(tile.fixedHeight())));
            const PaintedText& message = tile.messageLabel();
            // The text as drawn equals the full text only when no line was cut.
            EXPECT_EQ(message.shownText(), message.text);
            const QRectF button(tile.retryButton()->geometry());
            // Uses the area the glyphs cover and not the frame, so text that ran over its frame
            // into the button would be caught.
            EXPECT_LE(message.inkRect().bottom(), button.top());
            EXPECT_TRUE(QRectF(tile.contentRect()).contains(button));
        }
    }
    Typography::setOffsetOverride(std::nullopt);

    // 41 characters forty times over make 1640, far more than a tile 400 wide can hold above its
    // button.
    const QString endless =
        QStringLiteral("The server answered with something long. ").repeated(40);
    ErrorTile tile(WidgetKind::news, endless);
    RenderHelper::render(&tile, QSize(400, int(tile.fixedHeight())));
    const QStringList lines = tile.messageLabel().shownLines();
    // Fatal because the last line is read next. More than two lines also shows that the message
    // uses the room it has before it is cut.
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
    EXPECT_TRUE(QRectF(tile.contentRect()).contains(QRectF(tile.retryButton()->geometry())));

    ErrorTile shortOne(WidgetKind::news, QStringLiteral("Offline."));
    RenderHelper::render(&shortOne, QSize(800, int(shortOne.fixedHeight())));
    EXPECT_EQ(shortOne.messageLabel().shownLines(), QStringList{shortOne.messageLabel().text});
}

TEST_F(PlaceholderTilesTest, TryAgainSitsBelowTheMessageAndRunsRetryOncePerClick)
{
    int retries = 0;
    // The callback counts through a reference, and the counter is declared first so that it
    // outlives the tile.
    ErrorTile tile(WidgetKind::weather, QStringLiteral("No data available right now."),
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, [&] { ++retries; });
    RenderHelper::render(&tile, QSize(400, int(tile.fixedHeight())));
    const QRect content = tile.contentRect();
    ChromeButton* button = tile.retryButton();
    EXPECT_EQ(button->title(), QStringLiteral("Try again"));
    EXPECT_EQ(button->symbol(), QStringLiteral("arrow.clockwise"));
    // The message gets a frame 36 high and the button starts 44 below the content's top, which
    // leaves 8 between them. The button is 28 high and as wide as its title, rounded up, plus 40:
    // a title of 55.3 gives 96.
    EXPECT_EQ(tile.messageLabel().frame,
              QRectF(content.left(), content.top(), content.width(), 36));
    EXPECT_EQ(button->geometry(), QRect(content.left(), content.top() + 44,
                                        int(std::ceil(button->titleWidth())) + 40, 28));

    click(button, QPointF(10, 10));
    EXPECT_EQ(retries, 1);
    click(button, QPointF(10, 10));
    EXPECT_EQ(retries, 2);
    // A release outside the button is no click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Both events go straight to the button, because Qt also delivers a release to the widget that
    // took the press, even when the pointer has left it by then.
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 10), QPointF(300, 10),
                        QPointF(300, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
    EXPECT_EQ(retries, 2);
}

TEST_F(PlaceholderTilesTest, TilesWithoutCallbacksWork)
{
    ErrorTile tile(WidgetKind::crypto, QStringLiteral("No data available right now."));
    RenderHelper::render(&tile, QSize(400, int(tile.fixedHeight())));
    // Calling an empty std::function throws std::bad_function_call, so the click only passes if
    // the tile handles a missing callback before it calls.
    click(tile.retryButton(), QPointF(10, 10)); // nothing to run, nothing breaks
    // The tile itself is never shown, so isVisible() would be false in any case. isVisibleTo()
    // asks whether the button would appear once the tile does.
    EXPECT_TRUE(tile.retryButton()->isVisibleTo(&tile));
}

TEST_F(PlaceholderTilesTest, ImagesForReviewAndNothingCutOrOverlapping)
{
    reduceMotion = true; // still bars, in their full colour
    for (const int offset : {0, 2})
        for (const bool darkLook : {false, true}) {
            dark = darkLook;
            Typography::setOffsetOverride(offset);
            SCOPED_TRACE("offset " + std::to_string(offset) + (darkLook ? " dark" : " light"));
            // Gives each combination its own file name, such as "skeleton-dark-2", so no image
            // overwrites another.
            const QString suffix =
                QStringLiteral("%1-%2")
                    .arg(darkLook ? QStringLiteral("dark") : QStringLiteral("light"))
                    .arg(offset);

            auto skeleton = std::make_unique<SkeletonTile>(WidgetKind::pulse);
            RenderHelper::render(skeleton.get(), QSize(400, int(skeleton->fixedHeight())));
            Parts bars;
            for (std::size_t i = 0; i < 4; ++i)
                bars.emplace_back(QStringLiteral("bar ") + QString::number(i),
                                  QRectF(skeleton->bars()[i]->geometry()));
            // Bars that touch the content's edge are fine; leaving it or overlapping is not,
            // within the slack that Slack::point grants.
            expectInsideAndDisjoint(bars, QRectF(skeleton->contentRect()), Slack::point);
            writeImage(skeleton.get(), 400, QStringLiteral("skeleton-") + suffix);

            auto error = std::make_unique<ErrorTile>(
                WidgetKind::pulse, QStringLiteral("No data available right now."));
            RenderHelper::render(error.get(), QSize(400, int(error->fixedHeight())));
            // Measures the message by its drawn glyphs and the button by its geometry, so both
            // have to lie inside the content without meeting.
            expectInsideAndDisjoint(
                {{QStringLiteral("message"), error->messageLabel().inkRect()},
                 {QStringLiteral("button"), QRectF(error->retryButton()->geometry())}},
                QRectF(error->contentRect()), Slack::point);
            // The message fits its two lines.
            EXPECT_LE(error->messageLabel().inkRect().bottom(),
                      error->messageLabel().frame.bottom() + 1);
            writeImage(error.get(), 400, QStringLiteral("error-") + suffix);
        }
}

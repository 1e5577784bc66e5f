/*
 * Drives the eight-ball tile through layout, a whole shake, the glow, button presses and
 * rendering. Time stands still unless a test raises the manual clock, and the ball takes note of
 * the new time when tick() is called, so each step is a pair of those two. The tile's captions,
 * answer and button state follow from that tick, and the sounds land in the manual world's lists
 * instead of being played.
 */
#include "widgets/fun/MagicEightBallTile.h"
#include "widgets/fun/MagicEightBallViews.h"

#include "FunTesting.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace FunTesting;

TEST(MagicEightBallTile, FramesFollowTheWidth)
{
    // At 436 the ball sits above the button and both are centred on x = 218, half the width. The
    // wider tiles put the ball at the left, centred on y = 193 (107 + 86 and 73 + 120), with the
    // button to its right and the eyebrow line visible.
    struct Case {
        int width;
        QRect ball;
        QRect button;
        bool eyebrow;
    };
    for (const Case& c : {Case{436, {150, 46, 136, 136}, {133, 308, 170, 30}, false},
                          Case{466, {24, 107, 172, 172}, {224, 302, 200, 36}, true},
                          Case{636, {24, 73, 240, 240}, {343, 302, 200, 36}, true}}) {
        SCOPED_TRACE(c.width);
        MagicEightBallTile tile;
        tile.resize(c.width, int(tile.fixedHeight()));
        tile.show();
        EXPECT_EQ(tile.fixedHeight(), 360);
        EXPECT_EQ(tile.ball()->geometry(), c.ball);
        EXPECT_EQ(tile.shakeButton()->geometry(), c.button);
        EXPECT_EQ(tile.eyebrowLabel()->isVisible(), c.eyebrow);
    }
}

TEST(MagicEightBallTile, OneShakeCaptionsThenOneReveal)
{
    // Declared before the tile, so the test clock and sound hooks are in place when the tile is
    // built and are removed after it is destroyed.
    ManualWorld world;
    MagicEightBallTile tile;
    tile.resize(466, int(tile.fixedHeight()));
    EXPECT_EQ(tile.bodyLabel()->text().text, "Ask a question");
    EXPECT_EQ(tile.accessibleName(), "Magic 8-Ball. Ask a yes-or-no question, then shake.");

    tile.shake();
    EXPECT_TRUE(tile.isShaking());
    EXPECT_EQ(tile.shakeButton()->title(), QStringLiteral("SHAKING\u2026"));
    EXPECT_FALSE(tile.shakeButton()->isEnabledButton());
    EXPECT_EQ(tile.shakeButton()->opacity(), 0.55);
    EXPECT_EQ(tile.subLabel()->text().text, "Consulting the orb");

    // At 1.0 s the first caption still stands; the second is there at 1.2 s and the third at 2.4
    // s.
    world.now += 1.0;
    tile.ball()->tick();
    tile.shake(); // ignored: the timeline stays anchored at the first click
    EXPECT_EQ(tile.subLabel()->text().text, "Consulting the orb");
    world.now += 0.2;
    tile.ball()->tick();
    EXPECT_EQ(tile.subLabel()->text().text, "Stirring the energies");
    world.now += 1.2;
    tile.ball()->tick();
    EXPECT_EQ(tile.subLabel()->text().text, QStringLiteral("Almost there\u2026"));
    EXPECT_EQ(tile.revealCount(), 0);

    world.now += 0.8; // 3.2 s
    tile.ball()->tick();
    // Had the second shake restarted the timeline, it would be just 2.2 s old here and nothing
    // would be revealed.
    EXPECT_EQ(tile.revealCount(), 1);
    EXPECT_FALSE(tile.isShaking());
    ASSERT_TRUE(tile.lastAnswer());
    EXPECT_EQ(tile.bodyLabel()->text().text, *tile.lastAnswer());
    EXPECT_EQ(tile.eyebrowLabel()->text().text, "THE 8-BALL SAYS");
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Magic 8-Ball says: ") + *tile.lastAnswer());
    EXPECT_EQ(tile.shakeButton()->title(), "SHAKE AGAIN");
    EXPECT_TRUE(tile.shakeButton()->isEnabledButton());
    // The chime: "Glass" now, "Tink" 0.14 s later.
    ASSERT_EQ(world.sounds.size(), 1u);
    EXPECT_EQ(world.sounds[0], (std::pair<QString, double>{"Glass", 0.58}));
    // The second sound is still a held job at this point, which is why the list of sounds has one
    // entry until runDelayed() runs it.
    ASSERT_EQ(world.delayed.size(), 1u);
    EXPECT_EQ(world.delayed[0].first, 140);
    world.runDelayed();
    EXPECT_EQ(world.sounds.back(), (std::pair<QString, double>{"Tink", 0.44}));

    // More ticks change nothing: one reveal per shake.
    world.now += 1;
    tile.ball()->tick();
    EXPECT_EQ(tile.revealCount(), 1);

    // The next shake never repeats the last answer.
    for (int i = 0; i < 12; ++i) {
        const QString previous = *tile.lastAnswer();
        tile.shake();
        // 3.3 s is past the 3.2 s a shake lasts, so a single tick goes straight to the reveal.
        world.now += 3.3;
        tile.ball()->tick();
        EXPECT_NE(*tile.lastAnswer(), previous);
    }
}

TEST(MagicEightBallTile, GlowPulseFadesInSixTenths)
{
    ManualWorld world;
    MagicEightBallView ball;
    EXPECT_NEAR(ball.glowAlpha(), 0.22, 1e-9);
    ball.reveal(MagicEightBallTile::toneColor(MagicEightBallTone::yes));
    // A reveal lifts the glow by 0.55 over its resting 0.22. Half way through the 0.6 s half of
    // that is left, 0.22 + 0.275 = 0.495, and at the end the resting value is back.
    EXPECT_NEAR(ball.glowAlpha(), 0.77, 1e-9);
    world.now += 0.3;
    ball.tick();
    EXPECT_NEAR(ball.glowAlpha(), 0.495, 1e-9);
    world.now += 0.3;
    ball.tick();
    EXPECT_NEAR(ball.glowAlpha(), 0.22, 1e-9);
    EXPECT_EQ(ball.auraTint(), MagicEightBallTile::toneColor(MagicEightBallTone::yes));

    // The wobble grows from nothing and has died away by the end.
    EXPECT_EQ(MagicEightBallView::motion(0).dx, 12 * 0 * std::sin(0.5));
    // 3.2 is the length of a shake, so the ball stands straight and at its own size when the
    // answer appears.
    EXPECT_EQ(MagicEightBallView::motion(3.2).scale, 1);
    EXPECT_EQ(MagicEightBallView::motion(3.2).rotation, 0);
    EXPECT_GT(std::abs(MagicEightBallView::motion(1.0).dx) +
                  std::abs(MagicEightBallView::motion(1.0).rotation),
              0);
}

TEST(MagicEightBallTile, DisabledButtonIgnoresPresses)
{
    MagicEightBallButton button(QStringLiteral("SHAKE"));
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    button.resize(120, 30);
    button.setEnabledButton(false);
    // The events go directly to the button and are handled before sendEvent returns, so its state
    // can be read on the next line.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &press);
    EXPECT_FALSE(button.isPressed());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // A release counts for nothing when the press before it was ignored.
    QCoreApplication::sendEvent(&button, &release);
    EXPECT_EQ(clicks, 0);
    button.setEnabledButton(true);
    QCoreApplication::sendEvent(&button, &press);
    // The button is 120 wide, so x = 200 is outside: letting go there ends the press without a
    // click.
    QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(200, 5), QPointF(200, 5),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &outside);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 0);
    // A click needs both halves inside the enabled button, the press and the release.
    QCoreApplication::sendEvent(&button, &press);
    QCoreApplication::sendEvent(&button, &release);
    EXPECT_EQ(clicks, 1);
}

TEST(MagicEightBallTile, RendersAtEveryWidthAndOffset)
{
    ManualWorld world;
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 2}) {
            Appearance appearance(dark, offset);
            for (const int width : tileWidths) {
                MagicEightBallTile tile;
                // The shake is run to its end before rendering, so the picture holds an answer and
                // the overlap check below has a real text to measure.
                tile.shake();
                world.now += 3.3;
                tile.ball()->tick();
                const QImage image = renderTile(&tile, width, dark);
                EXPECT_TRUE(hasDetail(image, tile.ball()->geometry()));
                // The answer keeps clear of the button.
                EXPECT_LE(tile.bodyLabel()->geometry().bottom(),
                          tile.shakeButton()->geometry().top());
                // Width, offset and look are all in the name, so no picture of this loop
                // overwrites another.
                writePng(image, QStringLiteral("eightball-%1-o%2-%3")
                                    .arg(width)
                                    .arg(offset)
                                    .arg(dark ? "dark" : "light"));
            }
        }
    }
}

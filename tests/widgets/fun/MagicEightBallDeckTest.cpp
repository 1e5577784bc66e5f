/*
 * Checks the deck's make-up by tone and that a draw can leave out one answer by its text. The
 * generator has a fixed seed, so the random draws are the same in each run.
 */
#include "widgets/fun/MagicEightBallDeck.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(MagicEightBallDeck, TwentyAnswersByTone)
{
    const auto& answers = MagicEightBallDeck::answers();
    int yes = 0, maybe = 0, no = 0;
    QSet<QString> texts;
    for (const auto& a : answers) {
        texts.insert(a.text);
        yes += a.tone == MagicEightBallTone::yes;
        maybe += a.tone == MagicEightBallTone::maybe;
        no += a.tone == MagicEightBallTone::no;
    }
    EXPECT_EQ(texts.size(), 20);
    EXPECT_EQ(yes, 10);
    EXPECT_EQ(maybe, 5);
    EXPECT_EQ(no, 5);
    EXPECT_EQ(answers[3].text, QStringLiteral("Yes \u2014 definitely."));
    EXPECT_EQ(answers[15].text, "Don't count on it.");
}

TEST(MagicEightBallDeck, NeverRepeatsTheExcludedText)
{
    QRandomGenerator generator(42);
    QSet<QString> seen;
    for (int i = 0; i < 400; ++i) {
        const auto answer = MagicEightBallDeck::random(QStringLiteral("Yes."), generator);
        EXPECT_NE(answer.text, "Yes.");
        seen.insert(answer.text);
    }
    // All answers but the excluded one turn up: 20 - 1 = 19.
    EXPECT_EQ(seen.size(), 19);
    QSet<QString> any;
    for (int i = 0; i < 400; ++i) {
        // No exclusion, or one that matches no answer, leaves the full deck to draw from.
        any.insert(MagicEightBallDeck::random(std::nullopt, generator).text);
        any.insert(MagicEightBallDeck::random(QStringLiteral("Not an answer"), generator).text);
    }
    EXPECT_EQ(any.size(), 20);
}

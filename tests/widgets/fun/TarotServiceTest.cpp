/*
 * Pins the exact behaviour of the tarot deck and the card of the day: card order and numbering,
 * the JSON form, the hash of the day key and the full texts of a reading. The tests share no
 * state, so they can run in any order. The daily tests go from a date and a config to a finished
 * snapshot. The last test skips the date and hands cards straight to makeReading, which lets it
 * reach cards and orientations that the two sample days do not give.
 */
#include "widgets/fun/TarotService.h"
#include "widgets/fun/TarotDeck.h"

#include "model/JsonCoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The time is fixed to UTC, so the day read from it does not depend on the machine's time zone.
// Noon is the default where the hour does not matter.
QDateTime at(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

std::vector<QString> list(std::initializer_list<const char*> words)
{
    std::vector<QString> out;
    for (const char* w : words)
        out.push_back(QString::fromUtf8(w));
    return out;
}

} // namespace

TEST(TarotDeck, SeventyEightCardsInTheirFixedOrder)
{
    const auto& cards = TarotDeck::cards();
    // Fatal on purpose: the fixed indexes below, up to 77, would read past the end of a shorter
    // deck.
    ASSERT_EQ(cards.size(), 78u);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].id, qint64(i));
        EXPECT_EQ(cards[i].arcana, i < 22 ? QStringLiteral("major") : QStringLiteral("minor"));
        EXPECT_EQ(cards[i].suit.has_value(), i >= 22);
    }
    EXPECT_EQ(cards[0].name, "The Fool");
    EXPECT_EQ(cards[0].rankTitle(), "0");
    EXPECT_EQ(cards[21].name, "The World");
    EXPECT_EQ(cards[21].rankTitle(), "XXI");
    // After the 22 major cards, ids 0 to 21, each suit takes 14 ids. Wands start at 22, so the
    // Queen, thirteenth in her suit, is 22 + 12 = 34. Cups start at 36, so their Ten is 36 + 9 =
    // 45.
    EXPECT_EQ(cards[22].name, "Ace of Wands");
    EXPECT_EQ(cards[34].name, "Queen of Wands");
    EXPECT_EQ(cards[45].name, "Ten of Cups");
    EXPECT_EQ(cards[77].name, "King of Pentacles");
    EXPECT_EQ(cards[77].rankTitle(), "King");
    // Forty has no subtractive form here and comes out as four tens, while 14 still uses IV for
    // its last digit.
    EXPECT_EQ(TarotCard::roman(40), "XXXX");
    EXPECT_EQ(TarotCard::roman(14), "XIV");
}

TEST(TarotDeck, MajorCardWritesNoSuit)
{
    // A missing suit leaves the key out altogether instead of writing null, and the rank is
    // written in plain digits, not as the Roman title.
    const QJsonObject json = json::encode(TarotDeck::cards()[13]).toObject();
    EXPECT_FALSE(json.contains("suit"));
    EXPECT_EQ(json.value("rank").toString(), "13");
}

TEST(TarotService, HashOfTheDayKey)
{
    EXPECT_EQ(TarotService::dayKey(at(2024, 1, 1)), "2024-01-01");
    // The full 64-bit values are compared, so a changed hash fails here even if the sample days
    // happened to keep their cards.
    EXPECT_EQ(TarotService::hash("2024-01-01"), 0xab91592cc94afe9fULL);
    EXPECT_EQ(TarotService::hash("2024-02-29"), 0x3e000512e5ad2f82ULL);
}

TEST(TarotService, TheDevilReversedOnNewYearsDay)
{
    const TarotSnapshot s = TarotService::daily(TarotConfig{true}, at(2024, 1, 1));
    EXPECT_EQ(s.card.name, "The Devil");
    EXPECT_TRUE(s.reversed);
    EXPECT_EQ(s.reading, "The Devil brings attachment, temptation, shadow. A bond or habit is "
                         "loosening. Reclaim your agency.");
    // The card's own three keywords come first, then one word for the orientation. A repeat is
    // kept: "shadow" stands here both as keyword and as orientation word.
    EXPECT_EQ(s.keywords, list({"attachment", "temptation", "shadow", "shadow"}));
    EXPECT_EQ(s.prompt, "What are you ready to stop feeding?");
    // Love, work and money use the first, second and third keyword in that order.
    EXPECT_EQ(s.love, "In love, let attachment shape the way you listen.");
    EXPECT_EQ(s.work, "At work, bring temptation to the next decision.");
    EXPECT_EQ(s.money, "With money, notice where shadow is steering you.");
    EXPECT_EQ(s.affirmation, "I make room for attachment.");
    EXPECT_EQ(s.imageDescription, "A horned figure on a pedestal, two chained figures below.");

    // Switching reversals off changes the orientation and the texts that follow from it, but not
    // which card the day gets.
    const TarotSnapshot upright = TarotService::daily(TarotConfig{false}, at(2024, 1, 1));
    EXPECT_EQ(upright.card.name, "The Devil");
    EXPECT_FALSE(upright.reversed);
    EXPECT_TRUE(upright.reading.endsWith("Name the thing you keep choosing against your own "
                                         "freedom."));
    EXPECT_EQ(upright.keywords.back(), "flow");
}

TEST(TarotService, QueenOfWandsUprightOnLeapDay)
{
    // Allowing reversals does not force one: this day comes out upright under both settings.
    for (const bool allow : {true, false}) {
        const TarotSnapshot s = TarotService::daily(TarotConfig{allow}, at(2024, 2, 29, 0, 1));
        EXPECT_EQ(s.card.name, "Queen of Wands");
        EXPECT_FALSE(s.reversed);
        EXPECT_EQ(s.reading, "The Queen of Wands brings nurture and receptivity into energy, "
                             "creativity, and action. Lead by listening. Channel the spark into "
                             "one concrete move.");
        // A suit card has two keywords, the meaning of its rank and that of its suit, before the
        // orientation word. The commas inside the suit's meaning do not split it.
        EXPECT_EQ(s.keywords,
                  list({"nurture and receptivity", "energy, creativity, and action", "flow"}));
        EXPECT_EQ(s.prompt,
                  "Where is energy, creativity, and action asking for your attention today?");
        EXPECT_EQ(s.imageDescription, "The Queen of Wands: nurture and receptivity appears "
                                      "within the suit of energy, creativity, and action.");
        EXPECT_EQ(s.love, "Show up with warmth and initiative.");
        EXPECT_EQ(s.work, "Start the thing.");
        EXPECT_EQ(s.money, "Invest in momentum.");
        EXPECT_EQ(s.affirmation, "I channel the spark into one concrete move.");
    }
    // The whole local day gives the same card.
    EXPECT_EQ(TarotService::daily({}, at(2024, 2, 29, 23, 59)).card.id,
              TarotService::daily({}, at(2024, 2, 29, 0, 1)).card.id);
}

TEST(TarotService, DeathAndOtherReadings)
{
    const TarotCard death = TarotDeck::cards()[13];
    for (const bool reversed : {false, true}) {
        const TarotService::Reading r = TarotService::makeReading(death, reversed);
        EXPECT_TRUE(r.text.startsWith("Death brings endings, transformation, release. Death is "
                                      "rarely literal."));
        // The reversed sentence is added to Death's text, whose opening stays the same in both
        // orientations.
        EXPECT_EQ(r.text.contains("Reversed, it points"), reversed);
        EXPECT_EQ(r.affirmation, "I release what is complete and make room for what is next.");
        EXPECT_EQ(r.work, "Close, hand off, or retire what is finished.");
    }

    // Index 36 is 22 + 14, the first card of the second suit.
    const TarotService::Reading ace = TarotService::makeReading(TarotDeck::cards()[36], true);
    EXPECT_EQ(ace.text, "Reversed, the Ace of Cups points to a new seed turned inward or blocked. "
                        "Start small and say yes to the opening. Let feeling be information, not "
                        "instruction.");
    EXPECT_EQ(ace.keywords,
              list({"a new seed", "emotions, relationships, and intuition", "blocked"}));

    // A major card the tables do not know takes the suit path.
    TarotCard unknown{5, "The Jester", "major", std::nullopt, "5"};
    // Without a suit the text says "Major Arcana", and the rank "5" is shown as the Roman V.
    const TarotService::Reading odd = TarotService::makeReading(unknown, false);
    EXPECT_EQ(odd.text, "The V of Major Arcana brings movement into the everyday. Keep moving "
                        "with care. Notice what is close to you.");
    EXPECT_EQ(odd.love, "Consistency is the love language.");
}

/*
 * Checks how a date and an offset choose one of sixty fortunes, and how a seed gives its lucky
 * numbers. Expected values are fixed in a table, so a change to the choice, the seed or the deck's
 * order shows up as a failure. Further tests cover extreme offsets, the limits of the number draw
 * and the make-up of the deck.
 */
#include "widgets/fun/FortuneCookieService.h"

#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Noon in UTC, which keeps the calendar day clear of midnight.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0), QTimeZone::utc());
}

// One row of the table: the date and offset that go in, then the one-based number, texts and lucky
// numbers expected back.
struct Case {
    QDate date;
    qint64 offset;
    qint64 number;
    const char* fortune;
    const char* category;
    std::vector<qint64> lucky;
};

} // namespace

TEST(FortuneCookieService, DaysAndOffsetsPickTheDeckPositionAndItsLuckyNumbers)
{
    // The numbers fit (year + day of year - 1 + offset) mod 60, plus 1. For 1 January 2024 that is
    // 2024 mod 60 = 44, so number 45; for 31 December it is 2389 mod 60 = 49, so 50. The next day
    // drops back to 46, because the year grows by one while the day starts over. Offsets -1 and 59
    // are a whole round apart and must agree in everything.
    const std::vector<Case> cases{
        {{2024, 1, 1},
         0,
         45,
         "Make something today that no one asked for.",
         "Creativity",
         {44, 46, 6, 63}},
        {{2024, 1, 1},
         1,
         46,
         "The quietest voice in the room may be the one worth listening to.",
         "Wisdom",
         {32, 8, 9, 4}},
        {{2024, 1, 1},
         -1,
         44,
         "What feels like an interruption may be the point.",
         "Perspective",
         {15, 41, 23, 52}},
        {{2024, 1, 1},
         59,
         44,
         "What feels like an interruption may be the point.",
         "Perspective",
         {15, 41, 23, 52}},
        {{2025, 3, 14},
         0,
         58,
         "The best compliment you can give is your full attention.",
         "Friendship",
         {53, 21, 60, 64}},
        {{2024, 12, 31},
         0,
         50,
         "A small ritual will carry you farther than a burst of motivation.",
         "Patience",
         {41, 45, 54, 6}},
        {{2025, 1, 1},
         0,
         46,
         "The quietest voice in the room may be the one worth listening to.",
         "Wisdom",
         {32, 8, 9, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " offset " +
                     std::to_string(c.offset));
        const QDateTime date(c.date, QTime(9, 30), QTimeZone::utc());
        // Far from the dates in the table, so that using `now` instead of `date` for the choice
        // would give wrong numbers.
        const QDateTime now = day(2030, 1, 1);
        const FortuneSnapshot s = FortuneCookieService::snapshot(c.offset, date, now);
        EXPECT_EQ(s.number, c.number);
        EXPECT_EQ(s.totalFortunes, 60);
        EXPECT_EQ(s.fortune, QString::fromUtf8(c.fortune));
        EXPECT_EQ(s.category, QString::fromUtf8(c.category));
        EXPECT_EQ(s.luckyNumbers, c.lucky);
        EXPECT_EQ(s.date, date);
        EXPECT_EQ(s.updated, now);
    }
}

TEST(FortuneCookieService, SeedOfTheFirstOfJanuary)
{
    // Pins the exact 64-bit result; the same value is used as a seed in the lucky number test
    // below.
    EXPECT_EQ(FortuneCookieService::seed(44, 1), 0x8f18ad087cfcb56aULL);
}

TEST(FortuneCookieService, ExtremeOffsetsWrapWithoutOverflow)
{
    // This date sits at zero-based position 44. The results are therefore 51 + 1 = 52 for the
    // largest offset and 96 mod 60 + 1 = 37 for the smallest. Adding either offset unreduced risks
    // signed overflow, which is undefined in C++. An offset of 120 is two full rounds and lands on
    // the same fortune.
    const QDateTime date = day(2024, 1, 1);
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // max is 7 mod 60 and min is -8 mod 60 (i.e. 52).
    EXPECT_EQ(FortuneCookieService::snapshot(max, date).number, (44 + 7) % 60 + 1);
    EXPECT_EQ(FortuneCookieService::snapshot(min, date).number, (44 + 52) % 60 + 1);
    EXPECT_EQ(FortuneCookieService::snapshot(120, date).fortune,
              FortuneCookieService::snapshot(0, date).fortune);
}

TEST(FortuneCookieService, LuckyNumbersAreDistinctInRangeAndCapped)
{
    EXPECT_TRUE(FortuneCookieService::luckyNumbers(5, 0).empty());
    EXPECT_TRUE(FortuneCookieService::luckyNumbers(5, -3).empty());
    // More than the range holds gives all 69 once, instead of drawing forever.
    const auto all = FortuneCookieService::luckyNumbers(5, 1000);
    EXPECT_EQ(all.size(), 69u);
    // Includes the seeds with no bits and with all bits set, next to ordinary ones.
    for (quint64 seed : {0ULL, 1ULL, 0xffffffffffffffffULL, 0x8f18ad087cfcb56aULL}) {
        const auto numbers = FortuneCookieService::luckyNumbers(seed, 4);
        ASSERT_EQ(numbers.size(), 4u);
        QSet<qint64> seen;
        for (qint64 n : numbers) {
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 69);
            seen.insert(n);
        }
        EXPECT_EQ(seen.size(), 4);
    }
}

TEST(FortuneCookieService, DeckHasSixtyFortunesInTwelveThemes)
{
    QMap<QString, int> themes;
    for (const auto& entry : FortuneDeck::entries())
        ++themes[QString::fromUtf8(entry.theme)];
    // The counts add up to 60, the total the snapshots report. Comparing whole maps also catches a
    // renamed or additional theme.
    const QMap<QString, int> expected{{"Kindness", 5},   {"Opportunity", 1}, {"Perseverance", 6},
                                      {"Courage", 5},    {"Perspective", 7}, {"Creativity", 5},
                                      {"Friendship", 5}, {"Wisdom", 9},      {"Luck", 5},
                                      {"Patience", 4},   {"Adventure", 4},   {"Joy", 4}};
    EXPECT_EQ(themes, expected);
}

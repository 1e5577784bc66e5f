/*
 * Checks the stored forms and the offset arithmetic of the word-of-the-day types. The first test
 * lists its cases as a table: a base JSON value is varied by one key at a time, and each row
 * states whether it reads back the same, gives another form, or fails at a named place. The others
 * check the enum names used in that JSON and how an offset is brought into the range of a deck.
 */
#include "model/WordOfDayTypes.h"

#include "TypeCaseTable.h"

#include <limits>

namespace {

using namespace typecases;

// What a config with no keys is written as. Missing and null keys both lead here, so a changed
// default has to be changed in this text too.
const char* const defaultConfigForm = R"({"language":"german","level":"beginner",
    "quizMode":false,"showsExample":true,"showsSynonyms":true,"wordOffset":0})";

TEST(WordOfDayTypes, StoredForms)
{
    // Each value differs from its default, so a key that was skipped on reading would show up as a
    // difference.
    const QJsonValue config = parse(R"({"language":"spanish","level":"level102",
        "quizMode":true,"showsExample":false,"showsSynonyms":false,"wordOffset":-3})");
    const QJsonValue snapshot = fixture("word-of-day-snapshot.json");

    // Offsets must travel as 64-bit integers: 9007199254740993 is 2^53 + 1, which a double would
    // round, while 1e19 lies above the 64-bit maximum of about 9.22e18 and is refused. A snapshot
    // may lack its level, but not its translation, language or date. Places in arrays count from
    // zero, so "synonyms[1]" is the number after "luck".
    run({
        same<WordOfDayConfig>("config, every key", config),
        gives<WordOfDayConfig>("config, empty object", QJsonObject(), parse(defaultConfigForm)),
        gives<WordOfDayConfig>("config, all keys null",
                               parse(R"({"language":null,"level":null,"quizMode":null,
                                   "showsExample":null,"showsSynonyms":null,"wordOffset":null})"),
                               parse(defaultConfigForm)),
        gives<WordOfDayConfig>("config, only quizMode", parse(R"({"quizMode":true})"),
                               with(parse(defaultConfigForm), "quizMode", true)),
        same<WordOfDayConfig>("config, offset beyond double precision",
                              with(config, "wordOffset", qint64(9007199254740993))),
        fails<WordOfDayConfig>("config, unknown level", with(config, "level", "Level101"), "level"),
        fails<WordOfDayConfig>("config, language code", with(config, "language", "de"), "language"),
        fails<WordOfDayConfig>("config, fractional offset", with(config, "wordOffset", 1.5),
                               "wordOffset"),
        fails<WordOfDayConfig>("config, offset as text", with(config, "wordOffset", "3"),
                               "wordOffset"),
        fails<WordOfDayConfig>("config, offset beyond 64 bits", with(config, "wordOffset", 1e19),
                               "wordOffset"),

        same<WordOfDaySnapshot>("snapshot", snapshot),
        same<WordOfDaySnapshot>("snapshot without level", without(snapshot, "level")),
        same<WordOfDaySnapshot>("snapshot without synonyms",
                                with(snapshot, "synonyms", QJsonArray())),
        missing<WordOfDaySnapshot>("snapshot without translation", without(snapshot, "translation"),
                                   "translation"),
        missing<WordOfDaySnapshot>("snapshot without language", without(snapshot, "language"),
                                   "language"),
        missing<WordOfDaySnapshot>("snapshot without date", without(snapshot, "date"), "date"),
        fails<WordOfDaySnapshot>("snapshot, unknown level", with(snapshot, "level", "expert"),
                                 "level"),
        fails<WordOfDaySnapshot>("snapshot, numeric synonym",
                                 with(snapshot, "synonyms", QJsonArray{"luck", 3}), "synonyms[1]"),
    });
}

TEST(WordOfDayTypes, CaseNamesMatchExactly)
{
    // The order is compared too, so moving an enum case breaks this check.
    EXPECT_EQ(json::allCases<WordLanguage>(),
              (std::vector{WordLanguage::german, WordLanguage::french, WordLanguage::spanish}));
    EXPECT_EQ(json::allCases<WordLevel>(),
              (std::vector{WordLevel::beginner, WordLevel::level101, WordLevel::level102,
                           WordLevel::level103, WordLevel::advanced}));
    EXPECT_EQ(json::enumFromName<WordLanguage>("german"), WordLanguage::german);
    EXPECT_EQ(json::enumFromName<WordLevel>("level101"), WordLevel::level101);
    // Neither other capitals, a trailing space, a language code nor an empty name is accepted.
    for (const char* bad : {"German", "german ", "de", ""})
        EXPECT_FALSE(json::enumFromName<WordLanguage>(QString::fromLatin1(bad))) << bad;
    for (const char* bad : {"Level101", "101", "expert"})
        EXPECT_FALSE(json::enumFromName<WordLevel>(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(json::encode(WordLevel::level102), QJsonValue("level102"));
}

TEST(WordOfDayTypes, EffectiveWordOffset)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // The result is the remainder brought into 0 up to deckSize - 1. For -101 in 100, the %
    // operator leaves -1, and adding 100 gives 99. The lowest 64-bit value has no positive
    // counterpart, so flipping its sign would overflow. A deck size of 0 cannot be divided by, and
    // the offset then comes back unchanged, even when negative.
    const struct {
        qint64 offset;
        qint64 deckSize;
        qint64 expected;
    } cases[] = {
        {-1, 100, 99},   {250, 100, 50},      {0, 100, 0},        {100, 100, 0}, {-100, 100, 0},
        {-101, 100, 99}, {highest, 365, 292}, {lowest, 320, 192}, {-3, 0, -3},   {12345, 0, 12345},
    };
    for (const auto& c : cases) {
        WordOfDayConfig config;
        config.wordOffset = c.offset;
        EXPECT_EQ(config.effectiveWordOffset(c.deckSize), c.expected)
            << c.offset << " in " << c.deckSize;
    }
}

} // namespace

/*
 * Checks the JSON forms of tarot cards, draws and settings, and how a card's rank becomes a title.
 * The table of rows starts from one fixture draw and one major card written out here, then removes
 * or changes single fields. The second test calls the numeral conversion on its own before going
 * through rankTitle, which uses such numerals for the major arcana, and ends with card equality.
 */
#include "TypeCaseTable.h"

#include "model/TarotTypes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace typecases;

TEST(TarotTypes, JsonForms)
{
    const QJsonValue snapshot = fixture("tarot-snapshot.json");
    const QJsonValue minor = at(snapshot, "card");
    // A valid card without a suit. The rank is text even when it is a number, whereas the id must
    // be a whole number.
    const QJsonValue major = parse(R"({"id":15,"name":"The Devil","arcana":"major","rank":"15"})");
    run({
        same<TarotSnapshot>("tarot draw", snapshot),
        missing<TarotSnapshot>("draw without affirmation", without(snapshot, "affirmation"),
                               "affirmation"),
        missing<TarotSnapshot>("draw without date", without(snapshot, "date"), "date"),
        fails<TarotSnapshot>("keyword as number", with(snapshot, "keywords[2]", 3), "keywords[2]",
                             wrongType),
        missing<TarotSnapshot>("bad card fails the draw", without(snapshot, "card.rank"),
                               "card.rank"),
        same<TarotCard>("minor card", minor),
        same<TarotCard>("major card has no suit", major),
        fails<TarotCard>("fractional card number", with(major, "id", 15.5), "id", wrongType),
        fails<TarotCard>("suit as number", with(minor, "suit", 2), "suit", wrongType),
        same<TarotConfig>("tarot settings", parse(R"({"allowReversed":false})")),
        missing<TarotConfig>("settings without reversed switch", parse("{}"), "allowReversed"),
        fails<TarotConfig>("reversed switch as number", parse(R"({"allowReversed":1})"),
                           "allowReversed", wrongType),
    });
}

TEST(TarotTypes, RankTitles)
{
    // Zero and negative numbers give "0". There is no sign for fifty, so tens are simply repeated:
    // 38 is XXX followed by VIII, and 40 is XXXX.
    const struct {
        qint64 number;
        const char* numeral;
    } numerals[] = {{0, "0"},    {4, "IV"}, {9, "IX"},    {14, "XIV"}, {19, "XIX"},
                    {21, "XXI"}, {-3, "0"}, {40, "XXXX"}, {1, "I"},    {38, "XXXVIII"}};
    for (const auto& n : numerals)
        EXPECT_EQ(TarotCard::roman(n.number).toStdString(), n.numeral) << n.number;
    // A corrupt rank cannot build an endless run of X.
    EXPECT_EQ(TarotCard::roman(std::numeric_limits<qint64>::max()).size(), 1000);

    // A major rank is read strictly as a number and shown as a numeral. "+7" is accepted, but a
    // space, a letter or a value too large for 64 bits gives "0". Other cards get their rank with
    // a capital first letter. The arcana is matched with its case, so "Major" with rank "7" counts
    // as an ordinary card and keeps "7".
    const struct {
        const char* arcana;
        const char* rank;
        const char* title;
    } ranks[] = {
        {"major", "0", "0"},       {"major", "21", "XXI"},  {"major", "x", "0"},
        {"major", "", "0"},        {"major", "1 2", "0"},   {"major", "+7", "VII"},
        {"major", "-7", "0"},      {"major", " 7", "0"},    {"major", "99999999999999999999", "0"},
        {"minor", "page", "Page"}, {"minor", "ace", "Ace"}, {"minor", "", ""},
        {"Major", "7", "7"},
    };
    for (const auto& r : ranks) {
        TarotCard card;
        card.arcana = QLatin1String(r.arcana);
        card.rank = QLatin1String(r.rank);
        EXPECT_EQ(card.rankTitle().toStdString(), r.title) << r.arcana << " " << r.rank;
    }

    const auto card = json::decode<TarotCard>(at(fixture("tarot-snapshot.json"), "card"));
    auto renamed = card;
    renamed.name = QStringLiteral("Queen of Cups");
    EXPECT_NE(card, renamed); // same id, other field
    auto suitless = card;
    // Assumes the fixture card has a suit; removing it must make the cards unequal.
    suitless.suit.reset();
    EXPECT_NE(card, suitless);
}

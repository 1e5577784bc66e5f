#include "JsonTypeCases.h"

#include "model/TarotTypes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace typecases;

TEST(TarotTypes, JsonForms)
{
    const QJsonValue snapshot = fixture("tarot-snapshot.json");
    const QJsonValue minor = at(snapshot, "card");
    const QJsonValue major = parse(R"({"id":15,"name":"The Devil","arcana":"major","rank":"15"})");
    run({
        reads("tarot draw", as<TarotSnapshot>(), snapshot),
        fails("draw without affirmation", as<TarotSnapshot>(), without(snapshot, "affirmation"), "",
              R"(key "affirmation")"),
        fails("draw without date", as<TarotSnapshot>(), without(snapshot, "date"), "",
              R"(key "date")"),
        fails("keyword as number", as<TarotSnapshot>(), with(snapshot, "keywords[2]", 3),
              "keywords[2]", wrongType),
        fails("bad card fails the draw", as<TarotSnapshot>(), without(snapshot, "card.rank"),
              "card", R"(key "rank")"),
        reads("minor card", as<TarotCard>(), minor),
        reads("major card has no suit", as<TarotCard>(), major),
        fails("fractional card number", as<TarotCard>(), with(major, "id", 15.5), "id", wrongType),
        fails("suit as number", as<TarotCard>(), with(minor, "suit", 2), "suit", wrongType),
        reads("tarot settings", as<TarotConfig>(), parse(R"({"allowReversed":false})")),
        fails("settings without reversed switch", as<TarotConfig>(), parse("{}"), "",
              R"(key "allowReversed")"),
        fails("reversed switch as number", as<TarotConfig>(), parse(R"({"allowReversed":1})"),
              "allowReversed", wrongType),
    });
}

TEST(TarotTypes, RankTitles)
{
    const struct {
        qint64 number;
        const char* numeral;
    } numerals[] = {{0, "0"},    {4, "IV"}, {9, "IX"},    {14, "XIV"}, {19, "XIX"},
                    {21, "XXI"}, {-3, "0"}, {40, "XXXX"}, {1, "I"},    {38, "XXXVIII"}};
    for (const auto& n : numerals)
        EXPECT_EQ(TarotCard::roman(n.number).toStdString(), n.numeral) << n.number;
    // A corrupt rank cannot build an endless run of X.
    EXPECT_EQ(TarotCard::roman(std::numeric_limits<qint64>::max()).size(), 1000);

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
    suitless.suit.reset();
    EXPECT_NE(card, suitless);
}

/*
 * Checks the stored JSON and the small helper functions of the fortune and animal value types.
 * JSON samples go through a table whose rows decode one value as one type, then compare the
 * re-encoded result or expect a failure at a given path. Both complete snapshots are parsed first,
 * and later rows derive their variants by changing or removing a key. The remaining tests build
 * values in C++ to check photo bytes, offset arithmetic, enum order and titles.
 */
#include "model/AnimalTypes.h"
#include "model/FortuneTypes.h"

#include "TypeCaseTable.h"

#include <limits>

namespace {

using namespace typecases;

TEST(FunWidgetTypes, StoredForms)
{
    // The half second in "updated" is exact in binary, so the re-encoded number can be compared
    // without a tolerance.
    const QJsonValue fortune = parse(R"({"fortune":"A bold step opens a quiet door.",
        "category":"Courage","luckyNumbers":[7,42,13,69],"number":17,"totalFortunes":60,
        "date":760000000,"updated":760000000.5})");
    const QJsonValue animal = parse(R"({"animal":"cat","imageData":"/9j/4AAQ",
        "imageURL":"https://example.org/cats/abc.jpg","caption":"Good cat of the moment",
        "subtitle":"Siamese · The Cat API","source":"The Cat API","updated":760000000.5})");

    // The empty-object rows show that defaults are written out on encoding. A null setting counts
    // as missing: null lucky numbers become true while the offset 7 beside them is kept. A value
    // of the wrong type still fails although the key has a default. Paths include list positions:
    // in [7, 4.5] the 7 passes and the failure is reported at luckyNumbers[1]. "surprise" is valid
    // as a choice in the settings but not as the animal of a snapshot.
    run({
        gives<FortuneCookieConfig>("fortune config, empty object", QJsonObject(),
                                   parse(R"({"showsLuckyNumbers":true,"offset":0})")),
        gives<FortuneCookieConfig>("fortune config, null lucky numbers",
                                   parse(R"({"showsLuckyNumbers":null,"offset":7})"),
                                   parse(R"({"showsLuckyNumbers":true,"offset":7})")),
        same<FortuneCookieConfig>("fortune config", parse(R"({"showsLuckyNumbers":false,
                                      "offset":-61})")),
        fails<FortuneCookieConfig>("fortune config, offset as text", parse(R"({"offset":"1"})"),
                                   "offset"),
        fails<FortuneCookieConfig>("fortune config, fractional offset", parse(R"({"offset":0.5})"),
                                   "offset"),
        fails<FortuneCookieConfig>("fortune config, lucky numbers as text",
                                   parse(R"({"showsLuckyNumbers":"yes"})"), "showsLuckyNumbers"),

        same<FortuneSnapshot>("fortune", fortune),
        same<FortuneSnapshot>("fortune, no lucky numbers",
                              with(fortune, "luckyNumbers", QJsonArray())),
        missing<FortuneSnapshot>("fortune without lucky numbers", without(fortune, "luckyNumbers"),
                                 "luckyNumbers"),
        missing<FortuneSnapshot>("fortune without category", without(fortune, "category"),
                                 "category"),
        fails<FortuneSnapshot>("fortune, fractional lucky number",
                               with(fortune, "luckyNumbers", QJsonArray{7, 4.5}),
                               "luckyNumbers[1]"),

        gives<AnimalConfig>("animal config, empty object", QJsonObject(),
                            parse(R"({"choice":"surprise","imageFit":"fit"})")),
        same<AnimalConfig>("animal config", parse(R"({"choice":"dog","imageFit":"fill"})")),
        fails<AnimalConfig>("animal config, unknown choice", parse(R"({"choice":"fox"})"),
                            "choice"),
        fails<AnimalConfig>("animal config, unknown fit", parse(R"({"imageFit":"cover"})"),
                            "imageFit"),

        same<AnimalSnapshot>("animal", animal),
        same<AnimalSnapshot>("animal without photo",
                             without(without(animal, "imageData"), "imageURL")),
        missing<AnimalSnapshot>("animal without source", without(animal, "source"), "source"),
        missing<AnimalSnapshot>("animal without updated", without(animal, "updated"), "updated"),
        fails<AnimalSnapshot>("animal, surprise is no animal", with(animal, "animal", "surprise"),
                              "animal"),
        fails<AnimalSnapshot>("animal, photo not Base64", with(animal, "imageData", "/9j/4AA"),
                              "imageData"),
        fails<AnimalSnapshot>("animal, address not a URL", with(animal, "imageURL", ""),
                              "imageURL"),
    });
}

TEST(FunWidgetTypes, AnimalPhotoBytesComeBack)
{
    AnimalSnapshot snapshot;
    snapshot.animal = AnimalKind::dog;
    // The zero bytes matter: handling the data as a C string would keep only the first four of
    // these fifteen bytes.
    snapshot.imageData = QByteArray::fromHex("ffd8ffe000104a464946000100ff00");
    snapshot.caption = QStringLiteral("Good dog of the moment");
    // A quarter second is exact in binary, so the date survives being stored as fractional
    // seconds.
    snapshot.updated = QDateTime::fromMSecsSinceEpoch(1'760'000'000'250, Qt::UTC);
    const auto back = json::decode<AnimalSnapshot>(json::encode(snapshot));
    EXPECT_EQ(back.imageData, snapshot.imageData);
    EXPECT_EQ(back.updated, snapshot.updated);
}

// Offsets reduce to 0 through 59, also for negative input, where the C++ remainder would stay
// negative: -1 gives 59, not -1. The other offset is the reduced one plus one, so 61 gives 2 and
// 59 gives 60. The highest qint64 gives 7 and then 8, where adding one to it directly would
// overflow.
TEST(FunWidgetTypes, FortuneOffsets)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    const struct {
        qint64 offset;
        qint64 reduced;
        qint64 another;
    } cases[] = {
        {0, 0, 1},  {1, 1, 2},   {61, 1, 2},      {-1, 59, 60},     {59, 59, 60},
        {60, 0, 1}, {-60, 0, 1}, {highest, 7, 8}, {lowest, 52, 53},
    };
    for (const auto& c : cases) {
        FortuneCookieConfig config;
        config.offset = c.offset;
        EXPECT_EQ(config.reducedOffset(), c.reduced) << c.offset;
        EXPECT_EQ(config.anotherOffset(), c.another) << c.offset;
    }
}

TEST(FunWidgetTypes, AnimalCases)
{
    // Vectors compare element by element, so reordering the cases fails here just as adding or
    // dropping one does.
    EXPECT_EQ(json::allCases<AnimalChoice>(),
              (std::vector{AnimalChoice::dog, AnimalChoice::cat, AnimalChoice::surprise}));
    EXPECT_EQ(json::allCases<AnimalImageFit>(),
              (std::vector{AnimalImageFit::fit, AnimalImageFit::fill}));
    EXPECT_EQ(json::allCases<AnimalKind>(), (std::vector{AnimalKind::dog, AnimalKind::cat}));
    EXPECT_EQ(animalChoiceTitle(AnimalChoice::surprise), QStringLiteral("Surprise me"));
    EXPECT_EQ(animalImageFitTitle(AnimalImageFit::fill),
              QStringLiteral("Fill the card (crop edges)"));
}

} // namespace

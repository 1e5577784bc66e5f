/*
 * Checks the JSON form of the custom widget's snapshots for the list, stat and sparkline
 * renderers, and that numbers JSON cannot hold are refused on writing. The table rows vary good
 * snapshots to separate keys that must be present from those that may be left out.
 */
#include "TypeCaseTable.h"

#include "model/CustomSnapshot.h"

#include <gtest/gtest.h>

#include <limits>

using namespace typecases;

TEST(CustomSnapshot, JsonForms)
{
    const QJsonValue list = fixture("custom-list.json");
    // The arrays items and spark are there although empty, since leaving either out is an error.
    const QJsonValue stat =
        parse(R"({"renderer":"stat","value":"42","items":[],"spark":[],"updated":739000000})");
    // The fractions .125, 2.25 and -0.5 are exact in binary, so the round trip can be compared
    // without a tolerance.
    const QJsonValue sparkline = parse(
        R"({"renderer":"sparkline","value":"3.5","label":"Load","detail":"last hour",
            "items":[],"spark":[1,2.25,-0.5,3.5],"updated":739000000.125})");
    const QJsonValue item = at(list, "items[0]");
    // One bad item fails the whole snapshot; it is not dropped from the list. A null subtitle or
    // link reads as absent and is left out on writing.
    run({
        same<CustomSnapshot>("list snapshot", list),
        same<CustomSnapshot>("stat snapshot without label and detail", stat),
        same<CustomSnapshot>("sparkline snapshot", sparkline),
        gives<CustomSnapshot>("unknown keys are ignored", with(stat, "colour", "red"), stat),
        missing<CustomSnapshot>("without items", without(stat, "items"), "items"),
        missing<CustomSnapshot>("without spark", without(list, "spark"), "spark"),
        missing<CustomSnapshot>("without renderer", without(stat, "renderer"), "renderer"),
        fails<CustomSnapshot>("renderer in another letter case", with(stat, "renderer", "Stat"),
                              "renderer", unknownCase),
        fails<CustomSnapshot>("renderer that names none", with(stat, "renderer", "table"),
                              "renderer", unknownCase),
        fails<CustomSnapshot>("spark point as text", with(sparkline, "spark[1]", "2"), "spark[1]",
                              wrongType),
        missing<CustomSnapshot>("item without title fails the snapshot",
                                without(list, "items[1].title"), "items[1].title"),
        fails<CustomSnapshot>("item link that is no URL", with(list, "items[0].link", ""),
                              "items[0].link", "URL"),
        same<CustomSnapshot::Item>("item", item),
        same<CustomSnapshot::Item>("item without subtitle and link",
                                   without(without(item, "subtitle"), "link")),
        gives<CustomSnapshot::Item>(
            "item with null subtitle and link",
            with(with(item, "subtitle", QJsonValue()), "link", QJsonValue()),
            without(without(item, "subtitle"), "link")),
    });
}

TEST(CustomSnapshot, NonFiniteSparkFailsEncoding)
{
    auto snapshot = json::decode<CustomSnapshot>(fixture("custom-list.json"));
    // The bad number sits at index 1, so the reported path has to carry the right index. JSON has
    // no notation for NaN or infinity.
    snapshot.spark = {1.0, std::numeric_limits<double>::quiet_NaN()};
    // Declared outside the try block so that it can be checked after the throw, when it must still
    // be empty.
    QByteArray out;
    try {
        out = json::encodeBytes(snapshot);
        ADD_FAILURE() << "encoded a number that is not finite";
    } catch (const json::EncodeError& e) {
        EXPECT_EQ(e.path().toStdString(), "spark[1]");
    }
    EXPECT_TRUE(out.isEmpty());

    // Infinity is refused as well, here through json::encode, which stops before any bytes are
    // made.
    snapshot.spark = {std::numeric_limits<double>::infinity()};
    EXPECT_THROW(json::encode(snapshot), json::EncodeError);
}

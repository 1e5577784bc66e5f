#include "JsonTypeCases.h"

#include "model/CustomSnapshot.h"

#include <gtest/gtest.h>

#include <limits>

using namespace typecases;

TEST(CustomSnapshot, JsonForms)
{
    const QJsonValue list = fixture("custom-list.json");
    const QJsonValue stat =
        parse(R"({"renderer":"stat","value":"42","items":[],"spark":[],"updated":739000000})");
    const QJsonValue sparkline = parse(
        R"({"renderer":"sparkline","value":"3.5","label":"Load","detail":"last hour",
            "items":[],"spark":[1,2.25,-0.5,3.5],"updated":739000000.125})");
    const QJsonValue item = at(list, "items[0]");
    run({
        reads("list snapshot", as<CustomSnapshot>(), list),
        reads("stat snapshot without label and detail", as<CustomSnapshot>(), stat),
        reads("sparkline snapshot", as<CustomSnapshot>(), sparkline),
        reads("unknown keys are ignored", as<CustomSnapshot>(), with(stat, "colour", "red"), stat),
        fails("without items", as<CustomSnapshot>(), without(stat, "items"), "", R"(key "items")"),
        fails("without spark", as<CustomSnapshot>(), without(list, "spark"), "", R"(key "spark")"),
        fails("without renderer", as<CustomSnapshot>(), without(stat, "renderer"), "",
              R"(key "renderer")"),
        fails("renderer in another letter case", as<CustomSnapshot>(),
              with(stat, "renderer", "Stat"), "renderer", unknownCase),
        fails("renderer that names none", as<CustomSnapshot>(), with(stat, "renderer", "table"),
              "renderer", unknownCase),
        fails("spark point as text", as<CustomSnapshot>(), with(sparkline, "spark[1]", "2"),
              "spark[1]", wrongType),
        fails("item without title fails the snapshot", as<CustomSnapshot>(),
              without(list, "items[1].title"), "items[1]", R"(key "title")"),
        fails("item link that is no URL", as<CustomSnapshot>(), with(list, "items[0].link", ""),
              "items[0].link", "URL"),
        reads("item", as<CustomSnapshot::Item>(), item),
        reads("item without subtitle and link", as<CustomSnapshot::Item>(),
              without(without(item, "subtitle"), "link")),
        reads("item with null subtitle and link", as<CustomSnapshot::Item>(),
              with(with(item, "subtitle", QJsonValue()), "link", QJsonValue()),
              without(without(item, "subtitle"), "link")),
    });
}

TEST(CustomSnapshot, NonFiniteSparkFailsEncoding)
{
    auto snapshot = json::decode<CustomSnapshot>(fixture("custom-list.json"));
    snapshot.spark = {1.0, std::numeric_limits<double>::quiet_NaN()};
    QByteArray out;
    try {
        out = json::encodeBytes(snapshot);
        ADD_FAILURE() << "encoded a number that is not finite";
    } catch (const json::EncodeError& e) {
        EXPECT_EQ(e.path().toStdString(), "spark[1]");
    }
    EXPECT_TRUE(out.isEmpty());

    snapshot.spark = {std::numeric_limits<double>::infinity()};
    EXPECT_THROW(json::encode(snapshot), json::EncodeError);
}

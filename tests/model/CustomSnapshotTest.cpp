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
        {"list snapshot", as<CustomSnapshot>(), list},
        {"stat snapshot without label and detail", as<CustomSnapshot>(), stat},
        {"sparkline snapshot", as<CustomSnapshot>(), sparkline},
        {"unknown keys are ignored", as<CustomSnapshot>(), with(stat, "colour", "red"), stat},
        {"without items", as<CustomSnapshot>(), without(stat, "items"), {}, "", R"(key "items")"},
        {"without spark", as<CustomSnapshot>(), without(list, "spark"), {}, "", R"(key "spark")"},
        {"without renderer", as<CustomSnapshot>(), without(stat, "renderer"), {}, "",
         R"(key "renderer")"},
        {"renderer in another letter case", as<CustomSnapshot>(), with(stat, "renderer", "Stat"),
         {}, "renderer", unknownCase},
        {"renderer that names none", as<CustomSnapshot>(), with(stat, "renderer", "table"), {},
         "renderer", unknownCase},
        {"spark point as text", as<CustomSnapshot>(), with(sparkline, "spark[1]", "2"), {},
         "spark[1]", wrongType},
        {"item without title fails the snapshot", as<CustomSnapshot>(),
         without(list, "items[1].title"), {}, "items[1]", R"(key "title")"},
        {"item link that is no URL", as<CustomSnapshot>(), with(list, "items[0].link", ""), {},
         "items[0].link", "URL"},

        {"item", as<CustomSnapshot::Item>(), item},
        {"item without subtitle and link", as<CustomSnapshot::Item>(),
         without(without(item, "subtitle"), "link")},
        {"item with null subtitle and link", as<CustomSnapshot::Item>(),
         with(with(item, "subtitle", QJsonValue()), "link", QJsonValue()),
         without(without(item, "subtitle"), "link")},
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

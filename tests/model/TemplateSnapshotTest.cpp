#include "JsonTypeCases.h"

#include "model/TemplateSnapshot.h"

#include <gtest/gtest.h>

#include <limits>

using namespace typecases;

TEST(TemplateSnapshot, JsonForms)
{
    const QJsonValue list = fixture("template-list.json");
    const QJsonValue panel = fixture("template-panel.json");
    const QJsonValue stat = parse(
        R"({"definitionID":"weather-now","renderer":"stat","rows":[],"totalCount":1,
            "updated":739000000,"stat":{"value":"21°"}})");
    const QJsonValue twoRows = without(list, "totalCount");
    run({
        reads("list snapshot", as<TemplateSnapshot>(), list),
        reads("panel with every kind of block", as<TemplateSnapshot>(), panel),
        reads("stat snapshot", as<TemplateSnapshot>(), stat),
        reads(
            "only definition and date", as<TemplateSnapshot>(),
            parse(R"({"definitionID":"any","updated":0})"),
            parse(
                R"({"definitionID":"any","updated":0,"renderer":"list","rows":[],"totalCount":0})")),
        reads("missing total counts the rows", as<TemplateSnapshot>(), twoRows,
              with(twoRows, "totalCount", 2)),
        reads("null renderer reads as list", as<TemplateSnapshot>(),
              with(list, "renderer", QJsonValue()), list),
        reads("unknown keys are ignored", as<TemplateSnapshot>(), with(list, "theme", "dark"),
              list),
        fails("renderer in another letter case", as<TemplateSnapshot>(),
              with(list, "renderer", "List"), "renderer", unknownCase),
        fails("renderer that names none", as<TemplateSnapshot>(), with(list, "renderer", "chart"),
              "renderer", unknownCase),
        fails("without definition", as<TemplateSnapshot>(), without(list, "definitionID"), "",
              R"(key "definitionID")"),
        fails("without update time", as<TemplateSnapshot>(), without(list, "updated"), "",
              R"(key "updated")"),
        fails("fractional total", as<TemplateSnapshot>(), with(list, "totalCount", 2.5),
              "totalCount", wrongType),
        fails("row without subtitle", as<TemplateSnapshot>(), without(list, "rows[1].subtitle"),
              "rows[1]", R"(key "subtitle")"),
        fails("row link that is no URL", as<TemplateSnapshot>(), with(list, "rows[0].url", ""),
              "rows[0].url", "URL"),
        fails("block without kind", as<TemplateSnapshot>(), without(panel, "blocks[0].kind"),
              "blocks[0]", R"(key "kind")"),
        fails("block kind that names none", as<TemplateSnapshot>(),
              with(panel, "blocks[0].kind", "Stat"), "blocks[0].kind", unknownCase),
        fails("column without width", as<TemplateSnapshot>(),
              without(panel, "blocks[2].table.columns[0].width"), "blocks[2].table.columns[0]",
              R"(key "width")"),
        fails("cell text as number", as<TemplateSnapshot>(),
              with(panel, "blocks[2].table.rows[0].cells[1].text", 12),
              "blocks[2].table.rows[0].cells[1].text", wrongType),
        fails("image without fit", as<TemplateSnapshot>(), without(panel, "blocks[3].image.fit"),
              "blocks[3].image", R"(key "fit")"),
        fails("image data that is no Base64", as<TemplateSnapshot>(),
              with(panel, "blocks[3].image.data", "abc"), "blocks[3].image.data", "Base64"),
        fails("spark value as text", as<TemplateSnapshot>(),
              with(panel, "blocks[1].spark.values[0]", "1"), "blocks[1].spark.values[0]",
              wrongType),
        reads("row alone", as<TemplateRow>(), at(list, "rows[0]")),
        reads("table alone", as<TemplateTable>(), at(panel, "blocks[2].table")),
        reads("image alone", as<TemplateImage>(), at(panel, "blocks[3].image")),
        reads("data-widget settings", as<TemplateConfig>(),
              parse(R"({"definitionID":"status-board"})")),
        reads("empty data-widget settings", as<TemplateConfig>(), parse("{}"),
              parse(R"({"definitionID":""})")),
        reads("null definition", as<TemplateConfig>(), parse(R"({"definitionID":null})"),
              parse(R"({"definitionID":""})")),
        fails("definition as number", as<TemplateConfig>(), parse(R"({"definitionID":7})"),
              "definitionID", wrongType),
    });
}

TEST(TemplateSnapshot, DecodedValuesCompareEqualAfterRoundTrip)
{
    for (const char* name : {"template-list.json", "template-panel.json"}) {
        const auto snapshot = json::decode<TemplateSnapshot>(fixture(name));
        EXPECT_EQ(json::decode<TemplateSnapshot>(json::parseBytes(json::encodeBytes(snapshot))),
                  snapshot)
            << name;
    }
    const auto list = json::decode<TemplateSnapshot>(fixture("template-list.json"));
    EXPECT_EQ(list.totalCount, 25); // kept, not recounted
    EXPECT_FALSE(list.rows[1].url);
    EXPECT_FALSE(list.rows[1].colorHex);
}

// A number that JSON cannot hold fails the encoding of the whole snapshot, wherever it sits,
// so that a cache file is never written with a value it cannot read back.
TEST(TemplateSnapshot, NonFiniteNumberFailsEncoding)
{
    const auto panel = json::decode<TemplateSnapshot>(fixture("template-panel.json"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* path;
        std::function<void(TemplateSnapshot&)> spoil;
    } cases[] = {
        {"blocks[1].spark.values[2]",
         [&](TemplateSnapshot& s) { (*s.blocks)[1].spark->values[2] = nan; }},
        {"blocks[2].table.columns[1].width",
         [&](TemplateSnapshot& s) { (*s.blocks)[2].table->columns[1].width = -inf; }},
        {"blocks[1].weight", [&](TemplateSnapshot& s) { (*s.blocks)[1].weight = inf; }},
        {"blocks[0].height", [&](TemplateSnapshot& s) { (*s.blocks)[0].height = nan; }},
        {"spark.values[0]",
         [&](TemplateSnapshot& s) {
             s.spark = TemplateSpark{{inf}, {}, {}, {}, {}};
         }},
        {"table.columns[0].width",
         [&](TemplateSnapshot& s) {
             s.table = TemplateTable{{TemplateTableColumn{"A", nan, "left"}}, {}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TemplateSnapshot spoilt = panel;
        c.spoil(spoilt);
        QByteArray out;
        try {
            out = json::encodeBytes(spoilt);
            ADD_FAILURE() << "encoded a number that is not finite";
        } catch (const json::EncodeError& e) {
            EXPECT_EQ(e.path().toStdString(), c.path);
        }
        EXPECT_TRUE(out.isEmpty());
    }
}

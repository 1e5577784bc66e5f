/*
 * Checks that a template snapshot keeps its stored form through decoding and encoding, and that
 * bad values fail at an exact coder path. The JSON comes from two fixtures and inline text; table
 * rows edit one value at a path, and `run` decodes, encodes again and compares. Another test
 * compares the decoded C++ values instead of the JSON, and the last one spoils a decoded snapshot
 * and expects the encoder to throw. The tests share the fixtures, so reordering rows or blocks
 * there breaks paths and counts here.
 */
#include "TypeCaseTable.h"

#include "model/TemplateSnapshot.h"

#include <gtest/gtest.h>

#include <limits>

using namespace typecases;

// `missing` and `fails` rows take the same kind of path but check it differently. For
// "rows[1].subtitle" a `missing` row splits at the last dot and expects the error at "rows[1]"
// with a message naming "subtitle". A `fails` row expects the error at the whole path and a
// message containing its last argument.
TEST(TemplateSnapshot, JsonForms)
{
    const QJsonValue list = fixture("template-list.json");
    // The edits rely on the order of blocks in this fixture: the spark sits in blocks[1], the
    // table in blocks[2] and the image in blocks[3].
    const QJsonValue panel = fixture("template-panel.json");
    const QJsonValue stat = parse(
        R"({"definitionID":"weather-now","renderer":"stat","rows":[],"totalCount":1,
            "updated":739000000,"stat":{"value":"21°"}})");
    // The fixture stores a total of 25 beside two rows. With the key gone the decoder has to count
    // the rows, which gives 2.
    const QJsonValue twoRows = without(list, "totalCount");
    run({
        same<TemplateSnapshot>("list snapshot", list),
        same<TemplateSnapshot>("panel with every kind of block", panel),
        same<TemplateSnapshot>("stat snapshot", stat),
        gives<TemplateSnapshot>(
            "only definition and date", parse(R"({"definitionID":"any","updated":0})"),
            parse(
                R"({"definitionID":"any","updated":0,"renderer":"list","rows":[],"totalCount":0})")),
        gives<TemplateSnapshot>("missing total counts the rows", twoRows,
                                with(twoRows, "totalCount", 2)),
        gives<TemplateSnapshot>("null renderer reads as list", with(list, "renderer", QJsonValue()),
                                list),
        gives<TemplateSnapshot>("unknown keys are ignored", with(list, "theme", "dark"), list),
        fails<TemplateSnapshot>("renderer in another letter case", with(list, "renderer", "List"),
                                "renderer", unknownCase),
        fails<TemplateSnapshot>("renderer that names none", with(list, "renderer", "chart"),
                                "renderer", unknownCase),
        missing<TemplateSnapshot>("without definition", without(list, "definitionID"),
                                  "definitionID"),
        missing<TemplateSnapshot>("without update time", without(list, "updated"), "updated"),
        fails<TemplateSnapshot>("fractional total", with(list, "totalCount", 2.5), "totalCount",
                                wrongType),
        missing<TemplateSnapshot>("row without subtitle", without(list, "rows[1].subtitle"),
                                  "rows[1].subtitle"),
        fails<TemplateSnapshot>("row link that is no URL", with(list, "rows[0].url", ""),
                                "rows[0].url", "URL"),
        missing<TemplateSnapshot>("block without kind", without(panel, "blocks[0].kind"),
                                  "blocks[0].kind"),
        fails<TemplateSnapshot>("block kind that names none", with(panel, "blocks[0].kind", "Stat"),
                                "blocks[0].kind", unknownCase),
        missing<TemplateSnapshot>("column without width",
                                  without(panel, "blocks[2].table.columns[0].width"),
                                  "blocks[2].table.columns[0].width"),
        fails<TemplateSnapshot>("cell text as number",
                                with(panel, "blocks[2].table.rows[0].cells[1].text", 12),
                                "blocks[2].table.rows[0].cells[1].text", wrongType),
        missing<TemplateSnapshot>("image without fit", without(panel, "blocks[3].image.fit"),
                                  "blocks[3].image.fit"),
        fails<TemplateSnapshot>("image data that is no Base64",
                                with(panel, "blocks[3].image.data", "abc"), "blocks[3].image.data",
                                "Base64"),
        fails<TemplateSnapshot>("spark value as text",
                                with(panel, "blocks[1].spark.values[0]", "1"),
                                "blocks[1].spark.values[0]", wrongType),
        same<TemplateRow>("row alone", at(list, "rows[0]")),
        same<TemplateTable>("table alone", at(panel, "blocks[2].table")),
        same<TemplateImage>("image alone", at(panel, "blocks[3].image")),
        same<TemplateConfig>("data-widget settings", parse(R"({"definitionID":"status-board"})")),
        gives<TemplateConfig>("empty data-widget settings", parse("{}"),
                              parse(R"({"definitionID":""})")),
        gives<TemplateConfig>("null definition", parse(R"({"definitionID":null})"),
                              parse(R"({"definitionID":""})")),
        fails<TemplateConfig>("definition as number", parse(R"({"definitionID":7})"),
                              "definitionID", wrongType),
    });
}

// Goes through bytes, not just a QJsonValue, so the written text and its parsing are covered too,
// and compares with the type's own equality.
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
    // The second row leaves both keys out, and they must decode as unset optionals rather than as
    // empty values.
    EXPECT_FALSE(list.rows[1].url);
    EXPECT_FALSE(list.rows[1].colorHex);
}

// A number that JSON cannot hold fails the encoding of the whole snapshot, wherever it sits,
// so that a cache file is never written with a value it cannot read back.
TEST(TemplateSnapshot, NonFiniteNumberFailsEncoding)
{
    // Decoded once and never changed; the cases spoil copies of it.
    const auto panel = json::decode<TemplateSnapshot>(fixture("template-panel.json"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // `path` is where the encoder must report the fault, so it has to name the very member that
    // `spoil` changes. The lambdas dereference optionals and index vectors unchecked, so the
    // fixture must hold those blocks, at least three spark values and two table columns.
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
             // Sets the snapshot's own spark rather than one inside a block, so the expected path
             // starts at "spark" with no "blocks[...]" before it.
             s.spark = TemplateSpark{{inf}, {}, {}, {}, {}};
         }},
        {"table.columns[0].width",
         [&](TemplateSnapshot& s) {
             s.table = TemplateTable{{TemplateTableColumn{"A", nan, "left"}}, {}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh copy for each case keeps one bad number from hiding the next: the encoder would
        // otherwise stop at a value left from an earlier case.
        TemplateSnapshot spoilt = panel;
        c.spoil(spoilt);
        // Declared outside the try so that it can be checked after the throw. When `encodeBytes`
        // throws, the assignment never happens and it stays empty.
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

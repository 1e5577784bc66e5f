/*
 * Builds snapshots, the data a widget draws, from a definition and a parsed response, and checks
 * the list, stat, sparkline, table and panel kinds. definition() wraps a render fragment in a
 * fixed valid definition, the matching snapshot function combines it with the response, and
 * errorOf() turns a thrown TemplateError into its message. Lists, tables and sparklines need an
 * array at their path, whereas a panel records a failing block's error in that block and carries
 * on with the others.
 */
#include "datawidgets/TemplateService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace TemplateService;

// The brackets make any JSON value a legal top-level document; element 0 is the value itself.
QJsonValue parse(const QByteArray& text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// The render text is spliced in unescaped, so it must be a complete JSON object. The fixed id
// "rates" reappears in the row identifiers expected below.
TemplateDefinition definition(const char* render)
{
    return TemplateDefinition::fromBytes(
        QByteArray(
            R"({"id":"rates","title":"Rates","request":{"url":"https://x.test"},"render":)") +
        render + "}");
}

// Each element equals its index, so the points left after thinning show directly which positions
// were kept.
QJsonValue numbers(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(i);
    return QJsonObject{{"v", array}};
}

// Gives an empty string when build throws nothing. Exceptions other than TemplateError pass
// through and fail the test.
QString errorOf(const std::function<void()>& build)
{
    try {
        build();
    } catch (const TemplateError& error) {
        return error.errorDescription();
    }
    return {};
}

TEST(TemplateListSnapshot, LimitsOrderAndRowIdentity)
{
    const QJsonValue root = parse(R"([{"t":"b","v":2,"u":"https://x.test/b"},{"t":"a","v":1},)"
                                  R"({"t":"c","v":3,"u":"ftp://x.test/c"},{"v":4},{"t":"e","v":5},)"
                                  R"({"t":"f","v":6},{"t":"g","v":7}])");
    // A missing limit means 6 rows. Others are raised to at least 1, and 50 merely shows all seven
    // items. totalCount is taken before the limit, so it stays 7 throughout.
    const struct {
        const char* limit;
        std::size_t rows;
    } limits[] = {{"", 6}, {R"(,"limit":0)", 1}, {R"(,"limit":50)", 7}, {R"(,"limit":-3)", 1}};
    for (const auto& c : limits) {
        // The limit fragment brings its own leading comma, which keeps the JSON valid when the
        // fragment is empty.
        const QByteArray render =
            QByteArray(R"({"type":"list","title":"t","value":"v")") + c.limit + "}";
        const TemplateSnapshot s = listSnapshot(definition(render.constData()), root);
        EXPECT_EQ(s.rows.size(), c.rows) << c.limit;
        EXPECT_EQ(s.totalCount, 7);
    }
    const TemplateSnapshot s = listSnapshot(
        definition(R"({"type":"list","title":"t","value":"v","url":"u","sortBy":"t","limit":20})"),
        root);
    EXPECT_EQ(s.rows[0].title, "a");
    // A row without a usable link is identified by its position after sorting: "a" was second in
    // the response but becomes rates-0. A row with a web link uses that address as its id.
    EXPECT_EQ(s.rows[0].id, "rates-0");
    EXPECT_EQ(s.rows[1].id, "https://x.test/b");
    EXPECT_FALSE(s.rows[2].url); // ftp is no link
    EXPECT_EQ(s.rows[2].id, "rates-2");
    EXPECT_EQ(s.rows.back().title, QString::fromUtf8("—")); // no title, sorted last

    EXPECT_EQ(errorOf([&] { listSnapshot(definition(R"({"type":"list"})"), parse("{}")); }),
              QString::fromUtf8("No array was found at “” in the response."));
}

TEST(TemplateListSnapshot, DetailJoinsTheSubtitle)
{
    const TemplateDefinition d = definition(
        R"({"type":"list","subtitle":"s","detail":"d","detailDecimals":1,"detailSuffix":" km"})");
    // The separator appears only between two texts. An empty detail is dropped together with its
    // suffix, so the third row doesn't read "Paris ·  km".
    const TemplateSnapshot s =
        listSnapshot(d, parse(R"([{"s":"Paris","d":3.5},{"d":3.5},{"s":"Paris","d":""}])"));
    EXPECT_EQ(s.rows[0].subtitle, QString::fromUtf8("Paris · 3.5 km"));
    EXPECT_EQ(s.rows[1].subtitle, "3.5 km");
    EXPECT_EQ(s.rows[2].subtitle, "Paris");
}

TEST(TemplateStatSnapshot, ValueLabelAndErrors)
{
    // Both label sources are set: the literal labelText wins over the path l, which would have
    // given "path".
    const TemplateSnapshot s =
        statSnapshot(definition(R"({"type":"stat","value":"ok","labelText":"Today","label":"l"})"),
                     parse(R"({"ok":true,"l":"path"})"));
    EXPECT_EQ(s.stat->value, "Yes");
    EXPECT_EQ(s.stat->label, "Today");
    EXPECT_FALSE(s.stat->colorHex);
    EXPECT_EQ(errorOf([&] { statSnapshot(definition(R"({"type":"stat"})"), parse("{}")); }),
              QString::fromUtf8("The response didn't include “”."));
    // An object is found at the path but has no text to show, so it is reported just like a
    // missing value.
    EXPECT_EQ(errorOf([&] {
                  statSnapshot(definition(R"({"type":"stat","value":"o"})"), parse(R"({"o":{}})"));
              }),
              QString::fromUtf8("The response didn't include “o”."));
}

TEST(TemplateSparklineSnapshot, PointsAndThinning)
{
    const TemplateSnapshot mixed =
        sparklineSnapshot(definition(R"({"type":"sparkline","values":"v"})"),
                          parse(R"({"v":[1,"2",null,true,{"v":3},"nan"]})"));
    // Numbers and numeric text survive; null, booleans, objects and "nan" are left out. totalCount
    // counts the two points kept, not the six received.
    EXPECT_EQ(mixed.spark->values, (std::vector<double>{1, 2}));
    EXPECT_EQ(mixed.totalCount, 2);

    const TemplateSnapshot keyed =
        sparklineSnapshot(definition(R"({"type":"sparkline","values":"v","valueKey":"v"})"),
                          parse(R"({"v":[{"v":1},{"v":"x"},{"w":2}]})"));
    EXPECT_EQ(keyed.spark->values, (std::vector<double>{1}));

    const auto thinned = [](int count) {
        return sparklineSnapshot(definition(R"({"type":"sparkline","values":"v"})"), numbers(count))
            .spark->values;
    };
    // One point too many must go, and the last has to stay. Position i maps to i * 240 / 239
    // rounded: 119 gives 119 but 120 gives 121, so 120 is the value skipped.
    const std::vector<double> of241 = thinned(241);
    ASSERT_EQ(of241.size(), 240u);
    EXPECT_EQ(std::count(of241.begin(), of241.end(), 120.0), 0);
    EXPECT_EQ(of241.back(), 240);
    const std::vector<double> of1000 = thinned(1000);
    // With 1000 points the step is 999 / 239, about 4.18; its multiples 4.18, 8.36, 12.54 and
    // 16.72 round to 4, 8, 13 and 17. Adding up a rounded step of 4 would drift and miss the end.
    EXPECT_EQ((std::vector<double>(of1000.begin(), of1000.begin() + 5)),
              (std::vector<double>{0, 4, 8, 13, 17}));
    EXPECT_EQ(of1000.back(), 999);

    EXPECT_FALSE(errorOf([&] {
                     sparklineSnapshot(definition(R"({"type":"sparkline","values":"v"})"),
                                       parse(R"({"v":[]})"));
                 }).isEmpty());
    EXPECT_EQ(errorOf([&] {
                  sparklineSnapshot(definition(R"({"type":"sparkline","values":"v"})"),
                                    parse(R"({"v":{}})"));
              }),
              QString::fromUtf8("No array was found at “v” in the response."));
}

TEST(TemplateTableSnapshot, ColumnSharesAlignmentAndHeaders)
{
    const TemplateSnapshot s =
        tableSnapshot(definition(R"({"type":"table","columns":[{"key":"price"},)"
                                 R"({"key":"b","width":2,"align":"Right","header":"Bee"},)"
                                 R"({"key":"c","width":0,"align":"justify","header":""}]})"),
                      parse(R"([{"price":1.5,"b":"x"}])"));
    const auto& columns = s.table->columns;
    // Widths are shares of their sum. A missing width counts as 1 and a width of 0 is raised to
    // 0.05, so the total is 1 + 2 + 0.05 = 3.05.
    EXPECT_DOUBLE_EQ(columns[0].width, 1 / 3.05);
    EXPECT_DOUBLE_EQ(columns[1].width, 2 / 3.05);
    EXPECT_DOUBLE_EQ(columns[2].width, 0.05 / 3.05);
    // A missing header falls back to the key in upper case, while an empty one is kept as a
    // deliberate blank.
    EXPECT_EQ(columns[0].header, "PRICE");
    EXPECT_EQ(columns[1].align, "right");
    EXPECT_EQ(columns[2].align, "left");
    EXPECT_EQ(columns[2].header, "");
    EXPECT_EQ(s.table->rows[0].cells.size(), 3u);
    EXPECT_EQ(s.table->rows[0].cells[0].text, "2");
    EXPECT_EQ(s.table->rows[0].cells[2].text, QString::fromUtf8("—"));
    // The columns are checked before the items.
    EXPECT_EQ(errorOf([&] {
                  // This definition is wrong twice, with no columns and no array at "nowhere"; the
                  // message shows which check runs first.
                  tableSnapshot(definition(R"({"type":"table","items":"nowhere"})"), parse("{}"));
              }),
              "The table definition needs at least one column.");
}

TEST(TemplatePanelSnapshot, BlocksFailOneByOne)
{
    QByteArray blocks;
    for (int i = 0; i < 8; ++i)
        blocks += QByteArray(i ? "," : "") + R"({"type":"stat","value":"n"})";
    const TemplateSnapshot eight =
        panelSnapshot(definition(("{\"type\":\"panel\",\"blocks\":[" + blocks + "]}").constData()),
                      parse(R"({"n":5})"));
    // Blocks past the sixth are dropped, and totalCount counts what is left, unlike the list's
    // count.
    EXPECT_EQ(eight.blocks->size(), 6u);
    EXPECT_EQ(eight.totalCount, 6);

    const TemplateSnapshot mixed = panelSnapshot(
        definition(R"({"type":"panel","blocks":[{"type":"stat","value":"n"},{"type":"chart"},)"
                   R"({"type":"Panel"},{"type":"stat","value":"gone","weight":2,"height":120,)"
                   R"("emptyText":"none"}]})"),
        parse(R"({"n":5})"));
    const auto& b = *mixed.blocks;
    EXPECT_EQ(b[0].stat->value, "5");
    // An unknown type has no kind of its own, so the block is marked stat and its error names the
    // type as written.
    EXPECT_EQ(b[1].kind, TemplateRendererKind::stat);
    EXPECT_TRUE(b[1].error->contains(QString::fromUtf8("“chart”")));
    // Type names match in any case, so "Panel" is recognised and then refused, since panels don't
    // nest.
    EXPECT_EQ(b[2].kind, TemplateRendererKind::panel);
    EXPECT_TRUE(b[2].error->contains(QString::fromUtf8("“panel inside panel”")));
    EXPECT_EQ(b[3].error, QString::fromUtf8("The response didn't include “gone”."));
    // A failed block keeps its layout settings, so it takes up the same place as a working one.
    EXPECT_EQ(b[3].weight, 2);
    EXPECT_EQ(b[3].height, 120.0);
    EXPECT_EQ(b[3].emptyText, "none");
    // With no blocks there is nowhere to record an error, so the whole panel throws.
    EXPECT_EQ(
        errorOf([&] { panelSnapshot(definition(R"({"type":"panel","blocks":[]})"), parse("{}")); }),
        "The panel definition needs at least one block.");
}

} // namespace

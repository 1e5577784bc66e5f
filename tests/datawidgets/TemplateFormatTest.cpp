/*
 * Checks the functions that turn JSON answers into widget text: path lookup, number and text
 * conversion, formatting, threshold colours, sorting and colour parsing. Most JSON inputs are
 * written as literals, go through parse(), and the result is compared with an exact string, number
 * or order. An absent value (nullopt) and a JSON null are different inputs here, and some
 * functions answer them differently. Relative times are measured against a fixed now, so no result
 * depends on the clock.
 */
#include "datawidgets/TemplateService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace TemplateService;

// QJsonDocument::fromJson wants an object or array at the top level, so the text is wrapped in
// brackets and element 0 taken out; that lets bare scalars such as 42 through. Malformed text
// leaves an empty array, and at(0) then gives an undefined value instead of a failure.
QJsonValue parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

std::optional<QString> text(const JsonPick& value)
{
    return string(value);
}

TEST(TemplatePaths, DottedPathsStepIntoObjectsAndArrays)
{
    // The key "0" beside an array shows that a numeric segment is a name in an object but an index
    // in an array.
    const QJsonValue root = parse(R"({"items":[{"name":"x"}],"0":"zero","n":null,"s":"t"})");
    const struct {
        const char* path;
        std::optional<QString> expected;
    } cases[] = {
        {"items.0.name", QStringLiteral("x")},
        {"items..0.name", QStringLiteral("x")},
        {".items.0.name.", QStringLiteral("x")},
        {"items.+0.name", QStringLiteral("x")},
        {"items.1.name", std::nullopt},
        {"items.-1", std::nullopt},
        {"items.x", std::nullopt},
        {"0", QStringLiteral("zero")},
        {"s.length", std::nullopt},
        {"n.x", std::nullopt},
        {"items.0x0.name", std::nullopt},
    };
    // text() gives nullopt both for a path that leads nowhere and for a value without text, so
    // this loop can't tell the two apart.
    for (const auto& c : cases)
        EXPECT_EQ(text(value(QString::fromUtf8(c.path), root)), c.expected) << c.path;
    // Empty segments are skipped, so a path made of nothing else is the root itself.
    EXPECT_EQ(value(QString(), root), JsonPick(root));
    EXPECT_EQ(value(QStringLiteral(".."), root), JsonPick(root));
    EXPECT_TRUE(value(QStringLiteral("n"), root)->isNull()); // null is found, not absent
    EXPECT_EQ(text(value(QStringLiteral("0"), parse(R"(["a"])"))), QStringLiteral("a"));
}

TEST(TemplatePaths, TextAndNumbersOfValues)
{
    EXPECT_EQ(text(parse("42")), "42");
    EXPECT_EQ(text(parse("42.0")), "42");
    EXPECT_EQ(text(parse("3.14159")), "3.14");
    // 1e12 is whole yet gets two decimals, while 999999999999, one less, still prints as an
    // integer.
    EXPECT_EQ(text(parse("1e12")), "1000000000000.00");
    EXPECT_EQ(text(parse("999999999999")), "999999999999");
    EXPECT_EQ(text(parse("true")), "Yes");
    EXPECT_FALSE(text(parse("{}")));
    EXPECT_FALSE(text(parse("null")));

    // Numeric text is trimmed and may carry a sign or an exponent. Spelled-out infinities and NaN,
    // hexadecimal, a decimal comma and 1e400, which is past the range of double, give nullopt.
    const struct {
        const char* json;
        std::optional<double> expected;
    } numbers[] = {
        {R"("  12.5\n")", 12.5}, {R"("+7")", 7},         {R"("-1e3")", -1000}, {R"("12,5")", {}},
        {R"("")", {}},           {"false", {}},          {R"("nan")", {}},     {R"("NaN")", {}},
        {R"("inf")", {}},        {R"("-Infinity")", {}}, {R"("0x1A")", {}},    {R"("0x1p3")", {}},
        {R"("1e400")", {}},      {R"("++1")", {}},       {"12", 12},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(number(parse(c.json)), c.expected) << c.json;
}

TEST(TemplateFormats, ValuesSubtitlesScalarsAndCells)
{
    TemplateDefinition::Render render;
    render.valuePrefix = QStringLiteral("$");
    render.valueSuffix = QStringLiteral(" USD");
    // An absent value is a bare dash, while a JSON null still gets the prefix and suffix around
    // its dash.
    EXPECT_EQ(formatValue(std::nullopt, render), QString::fromUtf8("—"));
    EXPECT_EQ(formatValue(parse("null"), render), QString::fromUtf8("$— USD"));
    render = {};
    // Decimals are clamped, not refused: 7 yields four digits and -2 yields none.
    render.valueDecimals = 7;
    EXPECT_EQ(formatValue(parse("1.125"), render), "1.1250");
    render.valueDecimals = -2;
    EXPECT_EQ(formatValue(parse("1.6"), render), "2");
    render.valueDecimals.reset();
    EXPECT_EQ(formatValue(parse("2.5"), render), "2"); // ties go to the even digit
    EXPECT_EQ(formatValue(parse("3.5"), render), "4");
    EXPECT_EQ(formatValue(parse(R"("12.5")"), render), "12");
    EXPECT_EQ(formatValue(parse("true"), render), "Yes");
    EXPECT_EQ(fixed(-0.001, 2), "-0.00");

    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The count passes through double, which holds even the millisecond values used below exactly.
    const auto at = [](qint64 seconds) { return JsonPick(QJsonValue(double(seconds))); };
    const auto seconds = QStringLiteral("relativeSeconds");
    const qint64 t = 1'700'000'000;
    // Units are cut down, never rounded up: 119 s is still 1m, and 200000 s, about 2.3 days, is
    // 2d.
    EXPECT_EQ(formatSubtitle(at(t - 30), seconds, now), "just now");
    EXPECT_EQ(formatSubtitle(at(t - 60), seconds, now), "1m ago");
    EXPECT_EQ(formatSubtitle(at(t - 119), seconds, now), "1m ago");
    EXPECT_EQ(formatSubtitle(at(t + 7200), seconds, now), "in 2h");
    EXPECT_EQ(formatSubtitle(at(t - 200000), seconds, now), "2d ago");
    EXPECT_EQ(formatSubtitle(at((t - 7200) * 1000), QStringLiteral("RELATIVEMILLIS"), now),
              "2h ago");
    EXPECT_EQ(formatSubtitle(parse(R"("2024-01-01T10:00Z")"), seconds, now), "2024-01-01T10:00Z");
    EXPECT_EQ(formatSubtitle(std::nullopt, seconds, now), "");
    // A count beyond the integer range saturates instead of overflowing.
    EXPECT_EQ(formatSubtitle(parse("1e300"), seconds, now),
              QStringLiteral("in %1d").arg(std::numeric_limits<qint64>::max()));

    EXPECT_EQ(formatScalar(parse("7"), {}, {}, now), "7");
    EXPECT_EQ(formatScalar(parse("7.25"), {}, {}, now), "7.25");
    EXPECT_EQ(formatScalar(parse("7"), {}, 1, now), "7.0");
    // An absent scalar stays absent, where formatSubtitle gives an empty string and formatColumn a
    // dash.
    EXPECT_FALSE(formatScalar(std::nullopt, seconds, {}, now));

    TemplateDefinition::Render::Column column;
    column.key = QStringLiteral("k");
    EXPECT_EQ(formatColumn(parse("3.7"), column, now), "4");
    column.format = seconds;
    EXPECT_EQ(formatColumn(std::nullopt, column, now), QString::fromUtf8("—"));
}

TEST(TemplateFormats, ThresholdsTakeTheFirstInclusiveMatch)
{
    using T = TemplateDefinition::Threshold;
    // Both bands contain 10, so the order of the list decides and "A" wins; 10.5 is past the first
    // maximum and falls to "B".
    const std::vector<T> bands{T{std::nullopt, 10, "A"}, T{10, std::nullopt, "B"}};
    EXPECT_EQ(thresholdColor(10, bands), "A");
    EXPECT_EQ(thresholdColor(10.5, bands), "B");
    EXPECT_FALSE(thresholdColor(4, std::vector<T>{T{5, std::nullopt, "C"}}));
    EXPECT_FALSE(thresholdColor(std::nullopt, bands));
}

TEST(TemplateFormats, SortingIsStableWithAbsentKeysLast)
{
    const std::vector<QJsonValue> texts{QJsonValue("b"), QJsonValue("A"), QJsonValue("c")};
    EXPECT_EQ(sortItems(texts, QString(), false), texts);

    // The field n records the original position. Ascending, both 9s come before "10" because
    // numeric text compares as a number, and item 2, which has no k, ends up last.
    const QJsonArray items = parse(R"([{"k":"10","n":1},{"n":2},{"k":9,"n":3},{"k":"abc","n":4},)"
                                   R"({"k":9,"n":5},{"k":"nan","n":6}])")
                                 .toArray();
    const auto order = [&](bool descending) {
        std::vector<int> out;
        for (const QJsonValue& item : sortItems(std::vector<QJsonValue>(items.begin(), items.end()),
                                                QStringLiteral("k"), descending))
            out.push_back(item.toObject().value("n").toInt());
        return out;
    };
    // "nan" and "abc" are text, so they are compared with the numbers as text.
    EXPECT_EQ(order(false), (std::vector<int>{3, 5, 1, 4, 6, 2}));
    // Descending puts the absent key first, yet the equal 9s stay in the order 3, 5, so this is
    // not the ascending result read backwards.
    EXPECT_EQ(order(true), (std::vector<int>{2, 6, 4, 1, 3, 5}));
}

TEST(TemplateColors, HexTextAndReadableText)
{
    const QColor fallback(Qt::magenta);
    EXPECT_EQ(TemplateColor::hex(QStringLiteral(" #ff8800 "), fallback),
              QColor::fromRgbF(1, 136 / 255.f, 0, 1));
    // Eight digits are read with alpha at the end, so 80 (128) is the opacity; QColor's own text
    // form puts alpha first.
    EXPECT_EQ(TemplateColor::hex(QStringLiteral("FF880080"), fallback).alpha(), 128);
    for (const char* bad : {"##ff8800", "f80", "ff880", "gg8800", "", "+f8800"})
        EXPECT_EQ(TemplateColor::hex(QString::fromLatin1(bad), fallback), fallback) << bad;
    EXPECT_EQ(TemplateColor::hex(std::nullopt, fallback), fallback);
    const QColor onWhite = TemplateColor::readableText(Qt::white);
    // rgb() ignores alpha, so the 82% opacity is checked separately below.
    EXPECT_EQ(onWhite.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(onWhite.alphaF(), 0.82, 0.01);
    EXPECT_EQ(TemplateColor::readableText(Qt::blue), QColor(Qt::white));
}

} // namespace

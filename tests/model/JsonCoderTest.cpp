/*
 * Checks the JSON coder and the functions that shorten arrays in JSON text. Small local types
 * cover the supported field kinds, and one complete JSON object serves as the base from which
 * tests remove or replace single keys. Decoding, encoding to a JSON value and encoding straight to
 * text are each checked for results and for the path an error carries. The array tests at the end
 * work on raw text and compare the exact bytes.
 */
#include "model/JsonCoder.h"
#include "model/JsonArrayCut.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

enum class Shade { light, dark, extraDark };
// The names listed here are the ones stored in JSON, and their order is the one allCases returns.
VANTOBEL_JSON_ENUM(Shade, light, dark, extraDark)

struct Inner {
    double value = 0;
    // One codec describes the field for both directions; the coder passes in the visitor that
    // reads or writes.
    template <class V> void codec(V& v) { v.field("value", value); }
    bool operator==(const Inner&) const = default;
};

// Holds one field of each kind the tests need. The initializers are not just placeholders: they
// are the values a field keeps when its key is missing and the codec permits that.
struct Sample {
    QString name;
    qint64 count = 0;
    int small = 7;
    bool on = true;
    std::optional<QString> note;
    Shade shade = Shade::light;
    QDateTime at;
    QUuid id;
    QByteArray bytes;
    QUrl link;
    std::vector<Inner> inners;
    std::optional<std::vector<int>> numbers;

    // The third argument decides what a bad key does. Without it a missing key fails, unless the
    // field is an optional. With Default a missing key keeps the initializer but a wrong value
    // still fails. With Lenient a wrong value keeps the initializer too.
    template <class V> void codec(V& v)
    {
        v.field("name", name);
        v.field("count", count);
        v.field("small", small, json::Default);
        v.field("on", on, json::Lenient);
        v.field("note", note);
        v.field("shade", shade, json::Default);
        v.field("at", at);
        v.field("id", id);
        v.field("bytes", bytes);
        v.field("link", link);
        v.field("inners", inners);
        v.field("numbers", numbers);
    }
    bool operator==(const Sample&) const = default;
};

// A tagged value is stored as an object with one key naming the case. The names are matched to the
// variant's alternatives by position, so both lists must keep the same order. Inner{2.5} becomes
// {"inner":{"_0":{"value":2.5}}}, and the empty case becomes {"nothing":{}}.
struct Choice {
    std::variant<Inner, QString, json::Empty> value;
    static constexpr std::array caseNames{"inner", "text", "nothing"};
    bool operator==(const Choice&) const = default;
};

// The values of "small", "shade" and "on" differ from the initializers in Sample, so a test can
// tell a decoded value from a default. The count is 2^53 + 1, the first whole number a double
// cannot hold.
QJsonObject sampleJson()
{
    return json::parseBytes(R"({
        "name": "Zürich", "count": 9007199254740993, "small": 3, "on": false,
        "note": "hi", "shade": "extraDark", "at": 0.5,
        "id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "bytes": "AAEC/w==",
        "link": "https://example.org/a%20b", "inners": [{"value": 1.5}], "numbers": [1, 2]
    })")
        .toObject();
}

// Both helpers take the object by value and change only that copy, so calls can be nested and the
// base stays intact. They reach top-level keys only.
QJsonObject without(QJsonObject o, const QString& key)
{
    o.remove(key);
    return o;
}

QJsonObject with(QJsonObject o, const QString& key, const QJsonValue& value)
{
    o.insert(key, value);
    return o;
}

TEST(JsonCoder, RoundTripKeepsEveryConvention)
{
    const auto sample = json::decode<Sample>(sampleJson());
    EXPECT_EQ(sample.name, QStringLiteral("Zürich"));
    EXPECT_EQ(sample.count, 9007199254740993LL); // beyond double precision, kept exact
    EXPECT_EQ(sample.shade, Shade::extraDark);
    // Dates are seconds since the start of 2001 in UTC, so 0.5 is half a second past midnight on
    // January 1.
    EXPECT_EQ(sample.at, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 500), Qt::UTC));
    EXPECT_EQ(sample.bytes, QByteArray::fromHex("000102ff"));
    EXPECT_EQ(json::encode(sample), QJsonValue(sampleJson()));
    // UUIDs are written in upper case even though Qt spells them in lower case.
    EXPECT_EQ(json::encode(sample).toObject().value("id").toString(),
              QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
}

TEST(JsonCoder, DatesCountFrom2001)
{
    const QDateTime unixEpoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    // From 1970 to 2001 there are 11323 days, and 11323 * 86400 = 978307200 seconds; earlier dates
    // are negative.
    EXPECT_DOUBLE_EQ(json::encode(unixEpoch).toDouble(), -978307200.0);
    EXPECT_EQ(json::decode<QDateTime>(QJsonValue(-978307200.0)), unixEpoch);
}

TEST(JsonCoder, EmptyOptionalsAreLeftOutAndNullCountsAsMissing)
{
    // One optional has no key at all and the other has a null; both must decode to an empty
    // optional.
    auto sample =
        json::decode<Sample>(with(without(sampleJson(), "numbers"), "note", QJsonValue()));
    EXPECT_FALSE(sample.note);
    EXPECT_FALSE(sample.numbers);
    const QJsonObject out = json::encode(sample).toObject();
    EXPECT_FALSE(out.contains("note"));
    EXPECT_FALSE(out.contains("numbers"));
    // Present but empty texts and lists are written.
    sample.note = QString();
    sample.numbers = std::vector<int>{};
    EXPECT_TRUE(json::encode(sample).toObject().contains("note"));
    EXPECT_EQ(json::encode(sample).toObject().value("numbers"), QJsonValue(QJsonArray()));
}

TEST(JsonCoder, DefaultsFillMissingKeys)
{
    const auto sample =
        json::decode<Sample>(without(without(without(sampleJson(), "small"), "shade"), "on"));
    EXPECT_EQ(sample.small, 7);
    EXPECT_EQ(sample.shade, Shade::light);
    EXPECT_TRUE(sample.on);
}

// The path is empty when the record itself is at fault, as it is for a missing key.
struct Failure {
    const char* label;
    QJsonObject input;
    const char* path;
};

TEST(JsonCoder, BadInputFailsWithItsPath)
{
    const QJsonObject base = sampleJson();
    // A null for a required key counts as missing, so it is reported on the record, not on the
    // key. The limits follow the field's type: 3e9 would fit a qint64 but exceeds an int, and 1e19
    // exceeds even the qint64 maximum of about 9.22e18. For a nested record the path stops at the
    // element when a key is missing, inners[0], and goes on to the key when its value is bad,
    // inners[0].value.
    const Failure cases[] = {
        {"missing required key", without(base, "name"), ""},
        {"required key null", with(base, "count", QJsonValue()), ""},
        {"wrong type", with(base, "name", 3), "name"},
        {"fractional integer", with(base, "count", 1.5), "count"},
        {"integer beyond 64 bits", with(base, "count", 1e19), "count"},
        {"integer beyond int", with(base, "small", 3e9), "small"},
        {"unknown enum name", with(base, "shade", "Dark"), "shade"},
        {"wrong type under a default", with(base, "shade", 2), "shade"},
        {"Base64 without its padding", with(base, "bytes", "AAEC/w="), "bytes"},
        {"Base64 with a space", with(base, "bytes", "AAEC /w=="), "bytes"},
        {"not a UUID", with(base, "id", "6F9619FF"), "id"},
        {"UUID in one brace", with(base, "id", "{6F9619FF-8B86-D011-B42D-00C04FC964FF"), "id"},
        {"UUID with a brace inside", with(base, "id", "6F9619FF-8B86-D011-B42D-00C04FC964F{}"),
         "id"},
        {"not a URL", with(base, "link", ""), "link"},
        {"nested bad value", with(base, "inners", QJsonArray{QJsonObject{{"value", "x"}}}),
         "inners[0].value"},
        {"nested missing key", with(base, "inners", QJsonArray{QJsonObject{}}), "inners[0]"},
        {"null in a list", with(base, "numbers", QJsonArray{1, QJsonValue()}), "numbers[1]"},
    };
    for (const auto& c : cases) {
        try {
            json::decode<Sample>(c.input);
            // Records the failure without throwing or returning, so the remaining rows still run.
            ADD_FAILURE() << c.label << ": decoded";
        } catch (const json::DecodeError& e) {
            EXPECT_EQ(e.path(), QString::fromLatin1(c.path)) << c.label << ": " << e.what();
        }
    }
}

// Braces are accepted only as a pair around the whole text; the table above holds the unpaired and
// misplaced ones. Whatever the input form, the output is upper case without braces.
TEST(JsonCoder, AUUIDInBracesOrLowerCaseIsReadAndWrittenPlain)
{
    for (const char* text :
         {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "6f9619ff-8b86-d011-b42d-00c04fc964ff"}) {
        const Sample sample = json::decode<Sample>(with(sampleJson(), "id", text));
        EXPECT_EQ(json::encode(sample).toObject().value("id").toString(),
                  "6F9619FF-8B86-D011-B42D-00C04FC964FF")
            << text;
    }
}

TEST(JsonCoder, MissingKeyErrorNamesTheKey)
{
    try {
        json::decode<Sample>(without(sampleJson(), "name"));
        FAIL();
    } catch (const json::DecodeError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No value for key \"name\"."));
    }
}

TEST(JsonCoder, LenientFieldKeepsDefaultOnBadValue)
{
    // The sample has false here, so true can only come from the initializer.
    EXPECT_TRUE(json::decode<Sample>(with(sampleJson(), "on", "yes")).on);
}

TEST(JsonCoder, TaggedValues)
{
    const Choice inner{Inner{2.5}};
    const QJsonValue encoded = json::encode(inner);
    EXPECT_EQ(encoded, json::parseBytes(R"({"inner":{"_0":{"value":2.5}}})"));
    EXPECT_EQ(json::decode<Choice>(encoded), inner);
    EXPECT_EQ(json::encode(Choice{json::Empty{}}), json::parseBytes(R"({"nothing":{}})"));
    EXPECT_EQ(json::decode<Choice>(json::parseBytes(R"({"nothing":{}})")), Choice{json::Empty{}});

    // Members that name no case are skipped; none or two cases fail.
    EXPECT_EQ(json::decode<Choice>(json::parseBytes(R"({"legacy":1,"text":{"_0":"a"}})")),
              Choice{QStringLiteral("a")});
    // The third text names two cases. Its "inner" also lacks a payload, but the expected message
    // shows that the number of cases is judged first.
    for (const char* bad : {R"({})", R"({"legacy":1})", R"({"text":{"_0":"a"},"inner":{}})"}) {
        try {
            json::decode<Choice>(json::parseBytes(bad));
            ADD_FAILURE() << bad;
        } catch (const json::DecodeError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid number of keys found, expected one."));
        }
    }
    // The case is known, but a text needs its payload under "_0".
    EXPECT_THROW(json::decode<Choice>(json::parseBytes(R"({"text":{}})")), json::DecodeError);
}

// JSON has no notation for NaN or the infinities, so encoding must throw instead of writing
// something that cannot be read back.
TEST(JsonCoder, NonFiniteNumbersFailToEncode)
{
    auto sample = json::decode<Sample>(sampleJson());
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        sample.inners = {Inner{bad}};
        try {
            json::encode(sample);
            ADD_FAILURE() << bad;
        } catch (const json::EncodeError& e) {
            EXPECT_EQ(e.path(), QStringLiteral("inners[0].value"));
        }
    }
}

// The text written directly must be what Qt writes for the encoded value, so that files
// written either way read back alike and stay byte for byte the same.
TEST(JsonCoder, DirectTextIsQtsCompactText)
{
    const auto base = json::decode<Sample>(sampleJson());
    std::vector<Sample> samples;
    // Covers characters that need escaping, text outside ASCII, a null string and surrogates
    // without a partner, which have no valid UTF-8 form.
    for (const QString& name :
         {QStringLiteral("plain"), QStringLiteral("quote \" back \\ slash / solidus"),
          QStringLiteral("controls \b\f\n\r\t") + QChar(1) + QChar(0x1f) + QChar(0x7f),
          QStringLiteral("Zürich ∑ 😀 日本"), QString(),
          QString(QChar(0xd800)) + "lone" + QChar(0xdc00)}) {
        Sample s = base;
        s.name = name;
        // The optional is set even when the name is a null string, so the key is written with an
        // empty text.
        s.note = name;
        samples.push_back(s);
    }
    // These values probe number formatting: the sign of zero, fractions without an exact binary
    // form, exponents, 2^53, a whole number beyond qint64 and the smallest positive double.
    for (double value : {0.0, -0.0, 0.1, -2.5, 18.0, 1e300, -1e-300, 123456789.125,
                         9007199254740992.0, 1e20, 5e-324}) {
        Sample s = base;
        s.inners = {Inner{value}, Inner{-value}};
        samples.push_back(s);
    }
    // The extreme counts would lose digits if they passed through a double. Clearing both
    // optionals also checks that the separators stay right when fields are left out.
    for (qint64 count : {qint64(0), qint64(-1), std::numeric_limits<qint64>::max(),
                         std::numeric_limits<qint64>::min()}) {
        Sample s = base;
        s.count = count;
        s.note.reset();
        s.numbers.reset();
        s.at = QDateTime::fromMSecsSinceEpoch(1'800'000'000'123, Qt::UTC);
        samples.push_back(s);
    }
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name.toStdString());
        EXPECT_EQ(json::encodeText(s).toStdString(),
                  json::toBytes(json::encode(s), false).toStdString());
    }

    for (const Choice& c :
         {Choice{Inner{2.5}}, Choice{QStringLiteral("a\"b")}, Choice{json::Empty{}}})
        EXPECT_EQ(json::encodeText(c), json::toBytes(json::encode(c), false));
    // The entries are given out of order, since the direct text must list the keys in the order
    // QJsonObject sorts them. The lists cover an element without a value and an empty list.
    const std::map<QUuid, std::vector<std::optional<int>>> map{
        {QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")), {1, {}, 3}},
        {QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000A")), {}}};
    EXPECT_EQ(json::encodeText(map), json::toBytes(json::encode(map), false));
    // QJsonObject sorts its keys, so "a" comes before "b" in the expected text although the input
    // has them the other way round.
    const QJsonValue raw = json::parseBytes(R"({"b":[1,2.5,"x",null,true,{"z":1,"a":{}}],"a":-3})");
    EXPECT_EQ(json::encodeText(raw), json::toBytes(raw, false));
}

TEST(JsonCoder, DirectTextFailsLikeTheEncoder)
{
    auto sample = json::decode<Sample>(sampleJson());
    // The first element is valid, so the index 1 in the path shows that positions are counted and
    // not fixed at 0.
    sample.inners = {Inner{1}, Inner{std::nan("")}};
    try {
        json::encodeText(sample);
        ADD_FAILURE();
    } catch (const json::EncodeError& e) {
        EXPECT_EQ(e.path(), QStringLiteral("inners[1].value"));
    }
    // Starts from a fresh sample; with the NaN still in place the next check would pass without
    // the date being looked at.
    sample = json::decode<Sample>(sampleJson());
    sample.at = QDateTime();
    EXPECT_THROW(json::encodeText(sample), json::EncodeError);
}

TEST(JsonCoder, EnumTablesKeepDeclarationOrder)
{
    EXPECT_EQ(json::allCases<Shade>(),
              (std::vector<Shade>{Shade::light, Shade::dark, Shade::extraDark}));
    EXPECT_EQ(json::enumName(Shade::extraDark), QStringLiteral("extraDark"));
    EXPECT_FALSE(json::enumFromName<Shade>(QStringLiteral("Light")));
}

TEST(JsonCoder, BytesEntryPoints)
{
    const auto sample = json::decode<Sample>(sampleJson());
    EXPECT_EQ(json::decodeBytes<Sample>(json::encodeBytes(sample, true)), sample);
    // The text ends after the colon, so this fails in parsing, before any field is read.
    EXPECT_THROW(json::decodeBytes<Sample>("{\"name\":"), json::DecodeError);
    // A bare number is accepted as a whole document.
    EXPECT_EQ(json::decodeBytes<double>("2.5"), 2.5);
}

TEST(JsonCoder, MapsWithUuidKeys)
{
    const QUuid id = QUuid::createUuid();
    const std::map<QUuid, int> map{{id, 4}};
    const QJsonValue encoded = json::encode(map);
    EXPECT_TRUE(encoded.toObject().contains(json::uuidText(id)));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // template type.
    EXPECT_EQ((json::decode<std::map<QUuid, int>>(encoded)), map);
}

} // namespace

// The limit applies to each array on its own, at every depth: with 2, [[1,2,3],[4,5,6],[7]] loses
// its third list and the third item of both others. Whitespace between tokens is dropped, but
// tokens are copied as written, so -1.5e3 keeps its spelling.
TEST(JsonArrayCut, KeepsTheFirstItemsOfEveryArrayAndTheRestOfTheDocument)
{
    struct Case {
        const char* in;
        std::size_t max;
        const char* out;
    } cases[] = {
        {R"({"a":[1,2,3,4],"b":"x"})", 2, R"({"a":[1,2],"b":"x"})"},
        {R"([[1,2,3],[4,5,6],[7]])", 2, R"([[1,2],[4,5]])"},
        {R"({"d":{"t":["a","b","c"]}})", 1, R"({"d":{"t":["a"]}})"},
        {R"([1,2])", 0, R"([])"},
        {R"([1,2])", 5, R"([1,2])"},
        {R"([])", 3, R"([])"},
        {R"({})", 3, R"({})"},
        // Brackets, commas and escaped quotes inside strings are text, kept or cut.
        {R"(["a]\",b", "c[d", "e"])", 2, R"(["a]\",b","c[d"])"},
        {R"({"k\"}": [ {"x": [1, 2]} , null , true ] })", 2, R"({"k\"}":[{"x":[1,2]},null]})"},
        {" \n\t[ -1.5e3 ,\n 2 ] ", 1, "[-1.5e3]"},
        {R"("plain")", 1, R"("plain")"},
        {"42", 1, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(json::cutArrays(c.in, c.max), QByteArray(c.out));
    }
}

// Here only the outermost list is shortened, from the front: [1,2,3,4] with 2 gives [3,4]. A
// document that is not a list gets the treatment of cutArrays, which keeps the first items
// instead.
TEST(JsonArrayCut, KeepsTheLastItemsOfAListWhole)
{
    struct Case {
        const char* in;
        std::size_t max;
        const char* out;
    } cases[] = {
        {R"([1,2,3,4])", 2, R"([3,4])"},
        {R"([1,2])", 5, R"([1,2])"},
        {R"([1,2])", 0, R"([])"},
        {R"( [ ] )", 3, R"([])"},
        // The kept elements are copied as they were, lists inside them included.
        {R"([{"t":"a","v":[1,2,3]}, {"t":"b]\",","v":[4,5,6]} ])", 1,
         R"([{"t":"b]\",","v":[4,5,6]}])"},
        {" [\n\"x\" ,\n\"y\" , null ]\n", 2, R"(["y",null])"},
        // Not a list: cut as everywhere else.
        {R"({"a":[1,2,3]})", 2, R"({"a":[1,2]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(json::keepLastItems(c.in, c.max), QByteArray(c.out));
    }
    // Errors count wherever they stand, even after the closing bracket or in items that would not
    // be kept.
    for (const char* text : {"[1,2", "[1,,2]", "[1,2,]", "[1] 2", R"([{"a":1)"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(json::keepLastItems(text, 1), json::DecodeError);
    }
}

TEST(JsonArrayCut, BrokenDocumentsFailAsTheParserDoes)
{
    // With a limit of 1 several of these errors lie behind the last item kept, as in [1,,2], so
    // the dropped part must be checked as well.
    const char* broken[] = {
        "",       "[1,2",        R"({"a":[1,2,3})", R"(["unterminated)", R"({"a" 1})",
        "[1,,2]", R"({"a":1,})", "[1] 2",           R"({1:2})",          "[1,2,]",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(json::cutArrays(text, 1), json::DecodeError);
    }
    // Past the nesting QJsonDocument reads.
    EXPECT_THROW(json::cutArrays(QByteArray(5000, '[') + QByteArray(5000, ']'), 1),
                 json::DecodeError);
}

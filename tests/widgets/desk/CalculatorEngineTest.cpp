/*
 * Drives the calculator engine with written key sequences and compares what it shows with a table
 * of expected texts. A sequence is split into keys, pressed one by one on a fresh engine, and the
 * lines the engine hands back are gathered as the tape; display, expression and tape are then
 * checked together. Separate tests cover the number formatting functions and the reading of typed
 * entries. The whole suite runs once under the C locale and once under a German one, with the same
 * expected texts, so number handling must not depend on the user's locale.
 */
#include "widgets/desk/CalculatorEngine.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// U+2212 is the sign the engine puts in its texts; it is a different character from the ASCII
// hyphen.
const QString minus = QString(QChar(0x2212));

// Keys as their labels, separated by spaces; a run of digits types each digit.
std::vector<CalculatorKey> keys(const QString& text)
{
    // Whole tokens are looked up before single characters, so "1/x" is the reciprocal key and not
    // a 1, a division and an x. A token without a name, such as "10", falls through to the loop
    // below and becomes the keys 1 and 0.
    std::vector<CalculatorKey> out;
    for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        static const std::vector<std::pair<QString, CalculatorKey::Case>> named = {
            {"+", CalculatorKey::add},          {"-", CalculatorKey::subtract},
            {"*", CalculatorKey::multiply},     {"/", CalculatorKey::divide},
            {"=", CalculatorKey::equals},       {"%", CalculatorKey::percent},
            {"±", CalculatorKey::sign},         {"AC", CalculatorKey::clear},
            {"BS", CalculatorKey::backspace},   {"√", CalculatorKey::squareRoot},
            {"π", CalculatorKey::pi},           {"x²", CalculatorKey::square},
            {"1/x", CalculatorKey::reciprocal}, {"ANS", CalculatorKey::answer},
            {".", CalculatorKey::decimal}};
        bool found = false;
        for (const auto& [label, key] : named) {
            if (token == label) {
                out.push_back(key);
                found = true;
            }
        }
        if (found)
            continue;
        for (const QChar c : token) {
            if (c == QLatin1Char('.'))
                out.push_back(CalculatorKey::decimal);
            else
                out.push_back(CalculatorKey::digitKey(QString(c)));
        }
    }
    return out;
}

// The engine is kept beside the tape so that a test can ask for its final display, expression and
// error state.
struct Outcome {
    CalculatorEngine engine;
    QStringList tape;
};

Outcome run(const QString& text)
{
    Outcome r;
    for (const CalculatorKey& key : keys(text)) {
        // A press gives back a line when it finishes a calculation and nothing otherwise: "2 + 3
        // =" is four presses and one tape line.
        if (const std::optional<QString> line = r.engine.press(key))
            r.tape.append(*line);
    }
    return r;
}

QString m(QString text)
{
    // The table writes "-" for the minus sign the calculator shows.
    return text.replace(QLatin1Char('-'), minus);
}

// One row: the keys to press, then the display, expression and tape expected after the last of
// them. The minus signs are written as ASCII hyphens and go through m() before the comparison.
struct Case {
    const char* keys;
    const char* display;
    const char* expression;
    QStringList tape;
};

// Some rules the rows pin down: a repeated "=" applies the last operator and right operand again
// (5, then 5 + 3 = 8, then 8 + 3 = 11). Percent after + takes a share of the left operand (10 % of
// 200 is 20), but after * it is a plain fraction (0.1). An entry holds 12 digits and further ones
// are dropped. A sign change after a result leaves an entry that can be edited, so ± and 1 turn 5
// into -51. After an error the next operation works on 0, which is why 1/x gives Error again while
// √ gives 0.
const Case cases[] = {
    {"", "0", "", {}},
    {"% BS ±", "0", "", {}},
    {"2 + 3 = = =", "11", "8 + 3 =", {"2 + 3 = 5", "5 + 3 = 8", "8 + 3 = 11"}},
    {"10 - 4 = =", "2", "6 - 4 =", {"10 - 4 = 6", "6 - 4 = 2"}},
    {"7 + =", "14", "7 + 7 =", {"7 + 7 = 14"}},
    {"5 + 3 *", "8", "8 ×", {}},
    {"5 + *", "5", "5 ×", {}},
    {"200 + 10 %", "20", "200 + 20", {}},
    {"200 + 10 % =", "220", "200 + 20 =", {"200 + 20 = 220"}},
    {"200 * 10 %", "0.1", "200 × 0.1", {}},
    {"200 * 10 % =", "20", "200 × 0.1 =", {"200 × 0.1 = 20"}},
    {"50 %", "0.5", "", {}},
    {"5 + ±", "-0", "5 + -0", {}},
    {"5 + ± 3 =", "2", "5 + -3 =", {"5 + -3 = 2"}},
    {"2 + 3 = ±", "-5", "", {"2 + 3 = 5"}},
    {"2 + 3 = ± 1", "-51", "", {"2 + 3 = 5"}},
    {"2 + 3 = 4 =", "4", "", {"2 + 3 = 5"}},
    {"2 + 3 = +", "5", "5 +", {"2 + 3 = 5"}},
    {"2 + 3 = ANS =", "8", "5 + 3 =", {"2 + 3 = 5", "5 + 3 = 8"}},
    {"7 / 2 = BS", "3.", "", {"7 ÷ 2 = 3.5"}},
    {"5 ± BS", "0", "", {}},
    {"1234567890123", "123,456,789,012", "", {}},
    {"0.12345678901 2", "0.12345678901", "", {}},
    {"1 / 0 =", "Error", "", {"1 ÷ 0 = Error"}},
    {"1 / 0 = 5", "5", "", {"1 ÷ 0 = Error"}},
    {"1 / 0 = +", "0", "0 +", {"1 ÷ 0 = Error"}},
    {"1 / 0 = =", "0", "", {"1 ÷ 0 = Error"}},
    {"2 + 3 = 1 / 0 = ANS", "0", "", {"2 + 3 = 5", "1 ÷ 0 = Error"}},
    {"1 / 0 = 1/x", "Error", "", {"1 ÷ 0 = Error"}},
    {"1 / 0 = √", "0", "", {"1 ÷ 0 = Error"}},
    {"1 / 0 = x²", "0", "", {"1 ÷ 0 = Error"}},
    {"1 / 0 = π", "3.1415926536", "", {"1 ÷ 0 = Error"}},
    {"4 ± √", "Error", "", {}},
    {"9 √ + 2 =", "5", "3 + 2 =", {"3 + 2 = 5"}},
    {"4 1/x", "0.25", "", {}},
    {"8 / 0 + ", "Error", "", {}},
    // An overflow to infinity is an error, not a silent 0.
    {"99999999999 x² x² x² x² x²", "Error", "", {}},
    {"99999999999 x² x² x² x² * =", "Error", "", {"1e+176 × 1e+176 = Error"}},
    // Digits after a result in exponent form start a new number.
    {"99999999999 x² 5", "5", "", {}},
    {"99999999999 x² .", "0.", "", {}},
    {"2 + 3 = AC", "0", "", {"2 + 3 = 5"}},
};

class CalculatorEngineTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The false parameter is the plain run, which stays in the locale already set.
        if (!GetParam())
            return;
        // The user's locale is German: "," as the decimal point, "." for grouping.
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the de_DE.UTF-8 locale is missing: run scripts/setup";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // Both locales are shared by the whole process, so they are put back here or later tests
        // would run in German. GoogleTest calls TearDown even when the assertion in SetUp has
        // failed.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};

} // namespace

TEST_P(CalculatorEngineTest, KeySequences)
{
    for (const Case& c : cases) {
        // Adds the key sequence to a failure message, since the rows share the same expectations.
        SCOPED_TRACE(c.keys);
        const Outcome r = run(QString::fromUtf8(c.keys));
        EXPECT_EQ(r.engine.shownText(), m(QString::fromUtf8(c.display)));
        EXPECT_EQ(r.engine.expressionText(), m(QString::fromUtf8(c.expression)));
        QStringList tape;
        for (const QString& line : c.tape)
            tape.append(m(line));
        EXPECT_EQ(r.tape, tape);
    }
}

// Four squarings bring 99999999999 to about 1e176, and "* =" without a second number uses it as
// both operands. The product, 1e352, is beyond the largest double of about 1.8e308.
TEST_P(CalculatorEngineTest, OverflowInAnEqualsIsTapedAsError)
{
    const Outcome r = run(QStringLiteral("99999999999 x² x² x² x² * ="));
    // Must be an assertion that stops the test: the next line indexes the tape.
    ASSERT_EQ(r.tape.size(), 1);
    EXPECT_TRUE(r.tape[0].endsWith(QStringLiteral(" = Error"))) << r.tape[0].toStdString();
    EXPECT_TRUE(r.engine.hasError);
}

TEST_P(CalculatorEngineTest, NumberTexts)
{
    using namespace CalculatorFormat;
    EXPECT_EQ(format(0.1 + 0.2), "0.3");
    // The value is an exact tie at 12 significant digits. Rounding half to even would end in 012,
    // so the expected 013 fixes the direction.
    EXPECT_EQ(format(123456789012.5), "123,456,789,013");
    EXPECT_EQ(format(1234567890123), "1.2345679e+12");
    EXPECT_EQ(format(1e-10), m("1e-10")); // every minus is the sign U+2212
    EXPECT_EQ(format(-0.5), m("-0.5"));
    EXPECT_EQ(format(-1234567.25), m("-1,234,567.25"));
    EXPECT_EQ(format(INFINITY), "Error");
    EXPECT_EQ(format(NAN), "Error");

    // plain() keeps at most ten decimals here and drops trailing zeros. Unlike format(), it gives
    // "0" for infinity, and a negative zero loses its sign.
    EXPECT_EQ(plain(1.0 / 3), "0.3333333333");
    EXPECT_EQ(plain(2.0 / 3), "0.6666666667");
    EXPECT_EQ(plain(std::numbers::pi), "3.1415926536");
    EXPECT_EQ(plain(1e15), "1e+15");
    EXPECT_EQ(plain(2.5), "2.5");
    EXPECT_EQ(plain(3), "3");
    EXPECT_EQ(plain(-0.0), "0");
    EXPECT_EQ(plain(INFINITY), "0");

    // An entry is grouped but otherwise kept as typed: the trailing zero of "-1234.50", the bare
    // point of "0." and the sign of "-0" survive, because the user may still be typing.
    EXPECT_EQ(displayEntry("-1234.50"), m("-1,234.50"));
    EXPECT_EQ(displayEntry("1e+15"), "1e+15");
    EXPECT_EQ(displayEntry("1e-15"), m("1e-15"));
    EXPECT_EQ(displayEntry("-0"), m("-0"));
    EXPECT_EQ(displayEntry("0."), "0.");
    EXPECT_EQ(displayEntry("1234567"), "1,234,567");

    // The comparison is exact. 0.1 + 0.2 is 0.30000000000000004 as a double, so it equals 0.3
    // after rounding and not before.
    EXPECT_EQ(clean(0.1 + 0.2), 0.3);
    EXPECT_EQ(clean(123456789012.5), 123456789013.0);
    EXPECT_EQ(clean(0), 0);
    EXPECT_EQ(clean(1e300), 1e300);
}

TEST_P(CalculatorEngineTest, EntryReadsLikeTheStandardConversionWithinItsBudget)
{
    // read() returns an optional: comparing with a number also demands that a value is present,
    // and the EXPECT_FALSE lines demand that there is none. "1,5" must be refused in the German
    // run too.
    EXPECT_EQ(CalculatorEngine::read("3."), 3.0);
    EXPECT_EQ(CalculatorEngine::read("-0.25"), -0.25);
    EXPECT_EQ(CalculatorEngine::read("1e+15"), 1e15);
    EXPECT_FALSE(CalculatorEngine::read("1e"));
    EXPECT_FALSE(CalculatorEngine::read("."));
    EXPECT_FALSE(CalculatorEngine::read(""));
    EXPECT_FALSE(CalculatorEngine::read("1,5"));
    // Longer than any entry the keys can make: not read at all.
    EXPECT_FALSE(CalculatorEngine::read(QString(CalculatorEngine::maxEntryLength + 1, '1')));
    // The longest permitted length is still read, which together with the line above fixes the
    // limit on both sides.
    EXPECT_TRUE(CalculatorEngine::read(QString(CalculatorEngine::maxEntryLength, '1')));
}

// Names the two runs of each test "C" and "German" in place of an index.
INSTANTIATE_TEST_SUITE_P(Locales, CalculatorEngineTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "German" : "C"; });

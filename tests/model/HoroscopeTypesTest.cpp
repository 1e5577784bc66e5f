/*
 * Checks how horoscope values are stored as JSON and which facts belong to each zodiac sign. The
 * first test runs a table of decode and re-encode cases built from one complete snapshot. The
 * second walks a table of the twelve signs, compares key, glyph, date range and ruler, and
 * collects the signs on the way to check the order of the enum.
 */
#include "TypeCaseTable.h"

#include "model/HoroscopeTypes.h"

#include <gtest/gtest.h>

using namespace typecases;

TEST(HoroscopeTypes, JsonForms)
{
    const QJsonValue snapshot = parse(
        R"({"sign":"capricorn","dateText":"Monday, June 3","text":"Plan the week.",
            "moonPhase":0.4375,"moonName":"Waxing gibbous","moonIllumination":0.9,
            "planetaryDay":"Moon","planetaryTheme":"Feelings, home, and intuition",
            "updated":739000000.5})");
    // The last argument of a failing row tells two errors at the same kind of path apart: a sign
    // that is text but names no case, and a moon phase that is not a number at all. An empty date
    // line is a valid value, while the settings have no default sign, so an empty object fails.
    run({
        same<HoroscopeSnapshot>("horoscope", snapshot),
        same<HoroscopeSnapshot>("empty date line", with(snapshot, "dateText", "")),
        missing<HoroscopeSnapshot>("horoscope without text", without(snapshot, "text"), "text"),
        missing<HoroscopeSnapshot>("horoscope without update time", without(snapshot, "updated"),
                                   "updated"),
        fails<HoroscopeSnapshot>("sign in capitals", with(snapshot, "sign", "Capricorn"), "sign",
                                 unknownCase),
        fails<HoroscopeSnapshot>("moon phase as text", with(snapshot, "moonPhase", "0.4"),
                                 "moonPhase", wrongType),
        same<HoroscopeConfig>("horoscope settings", parse(R"({"sign":"pisces"})")),
        missing<HoroscopeConfig>("settings without sign", parse("{}"), "sign"),
        fails<HoroscopeConfig>("sign that names none", parse(R"({"sign":"ophiuchus"})"), "sign",
                               unknownCase),
    });
}

TEST(HoroscopeTypes, SignFacts)
{
    // The row order is part of the test, because it becomes the expected order of the enum cases
    // below.
    const struct {
        ZodiacSign sign;
        const char* key;
        // One UTF-16 unit is enough, since U+2648 to U+2653 lie below U+10000.
        char16_t symbol;
        const char* dateRange;
        const char* ruler;
    } signs[] = {
        {ZodiacSign::aries, "aries", u'\u2648', "Mar 21 – Apr 19", "Mars"},
        {ZodiacSign::taurus, "taurus", u'\u2649', "Apr 20 – May 20", "Venus"},
        {ZodiacSign::gemini, "gemini", u'\u264A', "May 21 – Jun 20", "Mercury"},
        {ZodiacSign::cancer, "cancer", u'\u264B', "Jun 21 – Jul 22", "Moon"},
        {ZodiacSign::leo, "leo", u'\u264C', "Jul 23 – Aug 22", "Sun"},
        {ZodiacSign::virgo, "virgo", u'\u264D', "Aug 23 – Sep 22", "Mercury"},
        {ZodiacSign::libra, "libra", u'\u264E', "Sep 23 – Oct 22", "Venus"},
        {ZodiacSign::scorpio, "scorpio", u'\u264F', "Oct 23 – Nov 21", "Mars / Pluto"},
        {ZodiacSign::sagittarius, "sagittarius", u'\u2650', "Nov 22 – Dec 21", "Jupiter"},
        {ZodiacSign::capricorn, "capricorn", u'\u2651', "Dec 22 – Jan 19", "Saturn"},
        {ZodiacSign::aquarius, "aquarius", u'\u2652', "Jan 20 – Feb 18", "Saturn / Uranus"},
        {ZodiacSign::pisces, "pisces", u'\u2653', "Feb 19 – Mar 20", "Jupiter / Neptune"},
    };
    std::vector<ZodiacSign> order;
    for (const auto& s : signs) {
        SCOPED_TRACE(s.key);
        order.push_back(s.sign);
        EXPECT_EQ(json::enumName(s.sign), QLatin1String(s.key));
        // U+FE0E asks for the text form of the symbol instead of the emoji. The array has no
        // terminating zero, so the length 2 must be passed along.
        const char16_t glyph[] = {s.symbol, u'\uFE0E'};
        EXPECT_EQ(zodiacGlyph(s.sign), QString::fromUtf16(glyph, 2));
        EXPECT_EQ(zodiacDateRange(s.sign).toStdString(), s.dateRange);
        EXPECT_EQ(zodiacRuler(s.sign).toStdString(), s.ruler);
    }
    EXPECT_EQ(json::allCases<ZodiacSign>(), order);
    // Names are matched with their case: "aries" is a key, "Aries" is not.
    EXPECT_FALSE(json::enumFromName<ZodiacSign>(QStringLiteral("Aries")));
}

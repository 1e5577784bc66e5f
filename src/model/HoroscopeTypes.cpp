/*
 * Looks up the fixed facts and the symbol of a zodiac sign. The enum's numeric value is both the
 * table index and the offset into the Unicode symbols, so the enum, the table and the code points
 * must keep the same order.
 */
#include "HoroscopeTypes.h"

#include <array>

namespace {

struct SignFacts {
    const char* dateRange; // UTF-8
    const char* ruler;
};

// In declaration order of ZodiacSign.
constexpr std::array<SignFacts, 12> facts{{
    {"Mar 21 \u2013 Apr 19", "Mars"},
    {"Apr 20 \u2013 May 20", "Venus"},
    {"May 21 \u2013 Jun 20", "Mercury"},
    {"Jun 21 \u2013 Jul 22", "Moon"},
    {"Jul 23 \u2013 Aug 22", "Sun"},
    {"Aug 23 \u2013 Sep 22", "Mercury"},
    {"Sep 23 \u2013 Oct 22", "Venus"},
    {"Oct 23 \u2013 Nov 21", "Mars / Pluto"},
    {"Nov 22 \u2013 Dec 21", "Jupiter"},
    {"Dec 22 \u2013 Jan 19", "Saturn"},
    {"Jan 20 \u2013 Feb 18", "Saturn / Uranus"},
    {"Feb 19 \u2013 Mar 20", "Jupiter / Neptune"},
}};

const SignFacts& factsOf(ZodiacSign sign)
{
    // at() throws std::out_of_range for a value outside the table.
    return facts.at(std::size_t(sign));
}

} // namespace

QString zodiacGlyph(ZodiacSign sign)
{
    // aries is 0 and gives U+2648; pisces is 11 and gives U+2653.
    const char16_t text[] = {char16_t(0x2648 + int(sign)), u'\uFE0E'};
    return QString::fromUtf16(text, 2);
}

QString zodiacDateRange(ZodiacSign sign)
{
    return QString::fromUtf8(factsOf(sign).dateRange);
}

QString zodiacRuler(ZodiacSign sign)
{
    return QString::fromUtf8(factsOf(sign).ruler);
}

#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

// The twelve signs, stored by case name, in the order pickers list them.
enum class ZodiacSign {
    aries,
    taurus,
    gemini,
    cancer,
    leo,
    virgo,
    libra,
    scorpio,
    sagittarius,
    capricorn,
    aquarius,
    pisces
};
VANTOBEL_JSON_ENUM(ZodiacSign, aries, taurus, gemini, cancer, leo, virgo, libra, scorpio,
                   sagittarius, capricorn, aquarius, pisces)

// The sign's symbol in its text form (U+2648 onwards, then the text variation selector).
QString zodiacGlyph(ZodiacSign sign);
// "Mar 21 – Apr 19" (en dash).
QString zodiacDateRange(ZodiacSign sign);
// "Mars", "Mars / Pluto", …
QString zodiacRuler(ZodiacSign sign);

// The settings of one horoscope widget.
struct HoroscopeConfig {
    ZodiacSign sign = ZodiacSign::aries;

    template <class V> void codec(V& v) { v.field("sign", sign); }
    bool operator==(const HoroscopeConfig&) const = default;
};

// Today's horoscope of one sign with the moon and the weekday's planet; every key required.
struct HoroscopeSnapshot {
    ZodiacSign sign = ZodiacSign::aries;
    QString dateText;
    QString text;
    double moonPhase = 0; // fraction of the lunar cycle, 0...1
    QString moonName;
    double moonIllumination = 0; // lit fraction, 0...1
    QString planetaryDay;
    QString planetaryTheme;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("sign", sign);
        v.field("dateText", dateText);
        v.field("text", text);
        v.field("moonPhase", moonPhase);
        v.field("moonName", moonName);
        v.field("moonIllumination", moonIllumination);
        v.field("planetaryDay", planetaryDay);
        v.field("planetaryTheme", planetaryTheme);
        v.field("updated", updated);
    }
};

#pragma once

#include "model/FortuneTypes.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

// The sixty fortunes, in the order the days walk through them.
class FortuneDeck {
public:
    FortuneDeck() = delete;

    struct Entry {
        const char* fortune;
        const char* theme;
    };
    static constexpr qint64 size = 60;
    static const std::array<Entry, size>& entries();
};

// The fortune of a day: a pure function of the date and the user's offset, computed on the
// machine. Safe on any thread.
class FortuneCookieService {
public:
    FortuneCookieService() = delete;

    // The fortune for the calendar day of `date` as it stands in its own time zone (callers
    // pass local time), moved on by `offset` steps; any offset, negative ones count back.
    // `updated` is stamped with `now`.
    static FortuneSnapshot snapshot(qint64 offset, const QDateTime& date,
                                    const QDateTime& now = QDateTime::currentDateTimeUtc());

    // `count` distinct numbers 1 ... 69 in drawing order from a 64-bit LCG; none for a count
    // below 1, and at most 69.
    static std::vector<qint64> luckyNumbers(quint64 seed, qint64 count);
    // The seed of the lucky numbers: wrapping unsigned arithmetic.
    static quint64 seed(qint64 index, qint64 dayOfYear);
};

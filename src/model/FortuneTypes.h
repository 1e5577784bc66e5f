#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <vector>

// The settings of one fortune-cookie widget; a widget without one shows lucky numbers at
// offset 0.
struct FortuneCookieConfig {
    bool showsLuckyNumbers = true;
    qint64 offset = 0; // steps past the day's fortune; only its value modulo the deck counts

    static constexpr qint64 deckSize = 60;

    // The offset that selects the fortune, 0 ... 59 (a negative offset counts back).
    qint64 reducedOffset() const { return (offset % deckSize + deckSize) % deckSize; }
    // What asking for another fortune stores: 1 ... 60.
    qint64 anotherOffset() const { return reducedOffset() + 1; }

    template <class V> void codec(V& v)
    {
        v.field("showsLuckyNumbers", showsLuckyNumbers, json::Default);
        v.field("offset", offset, json::Default);
    }
    bool operator==(const FortuneCookieConfig&) const = default;
};

// The fortune one widget shows.
struct FortuneSnapshot {
    QString fortune;
    QString category;                 // one of the deck's twelve themes
    std::vector<qint64> luckyNumbers; // four distinct numbers 1 ... 69, in drawing order
    qint64 number = 0;                // 1-based position in the deck
    qint64 totalFortunes = 0;
    QDateTime date; // the day the fortune was chosen for
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("fortune", fortune);
        v.field("category", category);
        v.field("luckyNumbers", luckyNumbers);
        v.field("number", number);
        v.field("totalFortunes", totalFortunes);
        v.field("date", date);
        v.field("updated", updated);
    }
};

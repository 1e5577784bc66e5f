#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One tarot card, identified by its id (its position in the deck, 0...77).
struct TarotCard {
    qint64 id = 0;
    QString name;                // "The Fool", "Ace of Wands"
    QString arcana;              // "major" or "minor"
    std::optional<QString> suit; // minor arcana only: "wands", "cups", "swords", "pentacles"
    QString rank;                // major: "0"..."21"; minor: "ace"..."king"

    // The title on the card face: a Roman numeral for the major arcana, else the rank word
    // with a capital ("Page").
    QString rankTitle() const;
    // Greedy over X, IX, V, IV, I only; "0" below 1, so 40 is "XXXX". Numbers above 10000
    // count as 10000.
    static QString roman(qint64 number);

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("name", name);
        v.field("arcana", arcana);
        v.field("suit", suit);
        v.field("rank", rank);
    }
    bool operator==(const TarotCard&) const = default;
};

// The settings of one tarot widget.
struct TarotConfig {
    bool allowReversed = true;

    template <class V> void codec(V& v) { v.field("allowReversed", allowReversed); }
    bool operator==(const TarotConfig&) const = default;
};

// The card of the day with its reading; every key required.
struct TarotSnapshot {
    TarotCard card;
    bool reversed = false;
    QString reading;
    std::vector<QString> keywords; // three or four
    QString prompt;
    QString imageDescription;
    QString love;
    QString work;
    QString money;
    QString affirmation;
    QDateTime date; // the moment the draw was made for

    template <class V> void codec(V& v)
    {
        v.field("card", card);
        v.field("reversed", reversed);
        v.field("reading", reading);
        v.field("keywords", keywords);
        v.field("prompt", prompt);
        v.field("imageDescription", imageDescription);
        v.field("love", love);
        v.field("work", work);
        v.field("money", money);
        v.field("affirmation", affirmation);
        v.field("date", date);
    }
};

#pragma once

#include "model/TarotTypes.h"

#include <QDateTime>
#include <QString>

// The tarot card of a calendar day and its composed reading, from fixed tables: nothing is
// fetched, random or stored. Safe on any thread.
class TarotService {
public:
    TarotService() = delete;

    // The card of the day of `date` as it stands in its own time zone (callers pass local
    // time); reversed only when the configuration allows it.
    static TarotSnapshot daily(const TarotConfig& config, const QDateTime& date);

    // "yyyy-MM-dd" of the date in its own time zone.
    static QString dayKey(const QDateTime& date);
    // 64-bit FNV-1a of the key's UTF-8 bytes.
    static quint64 hash(const QString& key);

    struct Reading {
        QString text;
        std::vector<QString> keywords;
        QString prompt;
        QString imageDescription;
        QString love;
        QString work;
        QString money;
        QString affirmation;
    };
    static Reading makeReading(const TarotCard& card, bool reversed);
};

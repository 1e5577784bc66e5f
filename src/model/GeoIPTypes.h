#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One past lookup, identified by its query text.
struct GeoIPHistoryEntry {
    QString query; // the address, AS number or domain as the result names it
    std::optional<QString> label;
    QDateTime date;

    template <class V> void codec(V& v)
    {
        v.field("query", query);
        v.field("label", label);
        v.field("date", date);
    }
    bool operator==(const GeoIPHistoryEntry&) const = default;
};

// The settings of one network lookup widget. The history rules (newest first, at most 8, one
// entry per query ignoring case) are kept by the lookup tile, not by this record.
struct GeoIPConfig {
    bool showsMap = true;
    bool remembersHistory = true;
    std::vector<GeoIPHistoryEntry> history;

    // The settings of a lookup widget without a geoIP slot.
    static const GeoIPConfig& defaults();

    template <class V> void codec(V& v)
    {
        v.field("showsMap", showsMap, json::Default);
        v.field("remembersHistory", remembersHistory, json::Default);
        v.field("history", history, json::Default);
    }
    bool operator==(const GeoIPConfig&) const = default;
};

inline const GeoIPConfig& GeoIPConfig::defaults()
{
    static const GeoIPConfig value;
    return value;
}

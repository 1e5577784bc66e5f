#pragma once

#include "model/AirQualityTypes.h"
#include "model/AlmanacTypes.h"
#include "model/AnimalTypes.h"
#include "model/BrenitTypes.h"
#include "model/CalendarTypes.h"
#include "model/CryptoTypes.h"
#include "model/CurrencyTypes.h"
#include "model/CustomSnapshot.h"
#include "model/FortuneTypes.h"
#include "model/HoroscopeTypes.h"
#include "model/JsonCoder.h"
#include "model/MoonTypes.h"
#include "model/NetworkTypes.h"
#include "model/NewsTypes.h"
#include "model/NowPlayingTypes.h"
#include "model/OnThisDayTypes.h"
#include "model/SeismicTypes.h"
#include "model/SkyTypes.h"
#include "model/StockTypes.h"
#include "model/SystemTypes.h"
#include "model/TamsholtTypes.h"
#include "model/TarotTypes.h"
#include "model/TemperatureMapTypes.h"
#include "model/TemplateSnapshot.h"
#include "model/WeatherTypes.h"
#include "model/WidgetKind.h"
#include "model/WordOfDayTypes.h"
#include "model/YearPlaxaTypes.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <variant>
#include <vector>

// The headlines of one news payload. Feed headlines, Hacker News stories and the news wire
// carry the same list; a type of their own each keeps the three alternatives apart. Stored
// as the bare array of items.
template <WidgetKind::Case Kind> struct NewsItemList {
    std::vector<NewsItem> items;
    // Why the list is less than its feeds hold, when it is (a document broke off): a failed
    // load, whose items show only where no list was shown before. Never stored.
    std::optional<QString> failure = std::nullopt;

    QJsonValue toJson() const
    {
        json::Path path;
        return json::encodeValue(items, path);
    }
    static NewsItemList fromJson(const QJsonValue& value, json::Path& path)
    {
        NewsItemList list;
        json::decodeValue(value, list.items, path);
        return list;
    }
};
using Headlines = NewsItemList<WidgetKind::news>;
using HackerNewsStories = NewsItemList<WidgetKind::pulse>;
using NewsWireItems = NewsItemList<WidgetKind::newsTicker>;

// The last fetched data of one widget: one alternative per kind that fetches or computes
// data, stored as {"alternative":{"_0":value}} in the payload cache. Reading skips members
// that name no alternative and fails unless exactly one does.
struct WidgetPayload {
    std::variant<WeatherSnapshot, MoonSnapshot, AirQualitySnapshot, CalendarSnapshot, Headlines,
                 std::vector<StockQuote>, CryptoSnapshot, CurrencySnapshot, SeismicSnapshot,
                 HoroscopeSnapshot, TarotSnapshot, SystemSnapshot, HackerNewsStories,
                 CustomSnapshot, NowPlayingSnapshot, YearPlaxaSnapshot, LaunchSnapshot,
                 ArtOfDaySnapshot, AnimalSnapshot, OverheadSnapshot, EarthSnapshot, AuroraSnapshot,
                 NetworkSnapshot, AlmanacSnapshot, OnThisDaySnapshot, TemperatureMapSnapshot,
                 WordOfDaySnapshot, NewsWireItems, FortuneSnapshot, BrenitSnapshot,
                 BrenitCounterSnapshot, BrenitIntelSnapshot, BrenitTimelineSnapshot,
                 TamsholtSnapshot, TemplateSnapshot>
        value;

    // Spelled like the keys of their kinds; the order is not the kinds' order.
    static constexpr std::array caseNames{
        "weather",        "moon",           "air",
        "calendar",       "news",           "stocks",
        "crypto",         "currency",       "seismicPulse",
        "horoscope",      "tarot",          "system",
        "pulse",          "custom",         "nowPlaying",
        "yearPlaxa",      "nextLaunch",     "art",
        "animalOfDay",    "overhead",       "earth",
        "aurora",         "network",        "almanac",
        "onThisDay",      "temperatureMap", "wordOfDay",
        "newsTicker",     "fortuneCookie",  "brenit",
        "brenitCounters", "brenitIntel",    "brenitTimeline",
        "tamsholt",       "template",
    };

    // The kind whose widgets this payload belongs to.
    WidgetKind kind() const;
};

// The failure a payload of the alternative `Alt` carries in `failure` (none when empty), for
// its kind's reportsFailure: a load that failed and kept what it had.
template <class Alt, std::optional<QString> Alt::*failure>
std::optional<QString> carriedFailure(const WidgetPayload& payload)
{
    const auto* value = std::get_if<Alt>(&payload.value);
    if (value && value->*failure && !(value->*failure)->isEmpty())
        return value->*failure;
    return std::nullopt;
}

// The loading state of one widget. Never stored.
struct LoadState {
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct Loaded {
        QDateTime date; // of the last success
        bool operator==(const Loaded&) const = default;
    };
    struct Failed {
        QString message;      // of the last failure
        bool offline = false; // no server could be reached; else one answered, or none was asked
        bool operator==(const Failed&) const = default;
    };

    std::variant<Idle, Loading, Loaded, Failed> value;

    static LoadState idle() { return {Idle{}}; }
    static LoadState loading() { return {Loading{}}; }
    static LoadState loaded(const QDateTime& date) { return {Loaded{date}}; }
    static LoadState failed(const QString& message, bool offline = false)
    {
        return {Failed{message, offline}};
    }

    bool isIdle() const { return std::holds_alternative<Idle>(value); }
    bool isLoading() const { return std::holds_alternative<Loading>(value); }
    const Loaded* loadedState() const { return std::get_if<Loaded>(&value); }
    const Failed* failedState() const { return std::get_if<Failed>(&value); }

    bool operator==(const LoadState&) const = default;
};

#pragma once

#include "model/AnimalTypes.h"
#include "model/BrenitTypes.h"
#include "model/CalculatorTypes.h"
#include "model/ClockConfig.h"
#include "model/CryptoTypes.h"
#include "model/CurrencyTypes.h"
#include "model/CustomConfig.h"
#include "model/FortuneTypes.h"
#include "model/GeoIPTypes.h"
#include "model/HackerNewsTypes.h"
#include "model/HoroscopeTypes.h"
#include "model/JsonCoder.h"
#include "model/MoonConfig.h"
#include "model/NetworkConfig.h"
#include "model/NewsTickerTypes.h"
#include "model/Place.h"
#include "model/RadarTypes.h"
#include "model/SeismicTypes.h"
#include "model/StockTypes.h"
#include "model/SystemTypes.h"
#include "model/TamsholtTypes.h"
#include "model/TarotTypes.h"
#include "model/TaskListTypes.h"
#include "model/TemperatureMapTypes.h"
#include "model/TemplateSnapshot.h"
#include "model/TimerTypes.h"
#include "model/WeatherTypes.h"
#include "model/WebConfig.h"
#include "model/WordOfDayTypes.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// The settings of one widget: one optional slot per widget family, so that one record serves
// every kind. A widget reads only the slots of its family; an absent slot stands for that
// family's defaults, which whoever reads the slot applies. Only the slots that hold a value
// are written.
struct WidgetConfig {
    using Place = ::Place;

    // One news feed; the url is kept exactly as typed.
    struct Feed {
        QUuid id;
        QString name;
        QString url;

        template <class V> void codec(V& v)
        {
            v.field("id", id);
            v.field("name", name);
            v.field("url", url);
        }
        bool operator==(const Feed&) const = default;
    };

    // One quick-launch button; the url is kept exactly as typed.
    struct Link {
        QUuid id;
        QString label;
        QString symbol;
        QString url;

        template <class V> void codec(V& v)
        {
            v.field("id", id);
            v.field("label", label);
            v.field("symbol", symbol);
            v.field("url", url);
        }
        bool operator==(const Link&) const = default;
    };

    // Built once per run; the links get their identifiers then and keep them.
    static const std::vector<Feed>& defaultFeeds();
    static const Feed& defaultPulseFeed();
    static const std::vector<Link>& defaultLinks();

    std::optional<Place> place;
    std::optional<bool> usesCelsius;
    std::optional<WeatherLayout> weatherLayout;
    std::optional<qint64> weatherRefreshSeconds;
    std::optional<std::vector<QString>> symbols; // as typed; see effectiveSymbols()
    std::optional<StockChartConfig> stockChart;
    std::optional<CryptoConfig> crypto;
    std::optional<CurrencyConfig> currency;
    std::optional<CalculatorConfig> calculator;
    std::optional<SeismicConfig> seismic;
    std::optional<std::vector<Feed>> feeds;
    std::optional<std::vector<Link>> links;
    std::optional<CustomConfig> custom;
    std::optional<WebConfig> web;
    std::optional<MoonConfig> moon;
    std::optional<ClockConfig> clock;
    std::optional<HoroscopeConfig> horoscope;
    std::optional<TarotConfig> tarot;
    std::optional<NetworkConfig> network;
    std::optional<qint64> yearPlaxaYear; // absent = the current year
    std::optional<bool> compareWithPreviousYear;
    std::optional<TemperatureMapConfig> temperatureMap;
    std::optional<BrenitConfig> brenit; // shared by the four fleet-security kinds
    std::optional<TamsholtConfig> tamsholt;
    std::optional<WordOfDayConfig> wordOfDay;
    std::optional<NewsTickerConfig> newsTicker;
    std::optional<HackerNewsConfig> hackerNews;
    std::optional<FortuneCookieConfig> fortune;
    std::optional<TimerConfig> timer;
    std::optional<TaskListConfig> taskList;
    std::optional<SystemConfig> system;
    std::optional<GeoIPConfig> geoIP;
    std::optional<RadarConfig> radar;
    std::optional<TemplateConfig> template_; // "template" in JSON; the word is a keyword
    std::optional<AnimalConfig> animalOfDay;

    // The typed symbols trimmed and upper-cased, blanks dropped, at most 12 (repeats kept);
    // AAPL, MSFT, NVDA and TSLA when none is left.
    std::vector<QString> effectiveSymbols() const;
    // The feeds with an address that is not blank; the built-in feeds when none is left.
    std::vector<Feed> effectiveFeeds() const;
    // The first feed with an address; the built-in Hacker News feed when there is none.
    Feed effectivePulseFeed() const;
    // The links (the built-in ones when none were ever set) that have an address. A list the
    // user emptied stays empty.
    std::vector<Link> effectiveLinks() const;

    template <class V> void codec(V& v)
    {
        v.field("place", place);
        v.field("usesCelsius", usesCelsius);
        v.field("weatherLayout", weatherLayout);
        v.field("weatherRefreshSeconds", weatherRefreshSeconds);
        v.field("symbols", symbols);
        v.field("stockChart", stockChart);
        v.field("crypto", crypto);
        v.field("currency", currency);
        v.field("calculator", calculator);
        v.field("seismic", seismic);
        v.field("feeds", feeds);
        v.field("links", links);
        v.field("custom", custom);
        v.field("web", web);
        v.field("moon", moon);
        v.field("clock", clock);
        // A fun or word slot that cannot be read (a sign or level of another version) is
        // dropped alone: that widget takes its defaults, the rest of the layout loads.
        v.field("horoscope", horoscope, json::Lenient);
        v.field("tarot", tarot, json::Lenient);
        v.field("network", network);
        v.field("yearPlaxaYear", yearPlaxaYear);
        v.field("compareWithPreviousYear", compareWithPreviousYear);
        v.field("temperatureMap", temperatureMap);
        v.field("brenit", brenit);
        v.field("tamsholt", tamsholt);
        v.field("wordOfDay", wordOfDay, json::Lenient);
        v.field("newsTicker", newsTicker);
        v.field("hackerNews", hackerNews);
        v.field("fortune", fortune, json::Lenient);
        v.field("timer", timer);
        v.field("taskList", taskList);
        v.field("system", system);
        v.field("geoIP", geoIP);
        v.field("radar", radar);
        v.field("template", template_);
        v.field("animalOfDay", animalOfDay, json::Lenient);
    }
    bool operator==(const WidgetConfig&) const = default;
};

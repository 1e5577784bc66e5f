#pragma once

#include "model/ClockConfig.h"
#include "model/JsonCoder.h"
#include "model/MoonConfig.h"
#include "model/Place.h"
#include "model/WebConfig.h"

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
    std::optional<qint64> weatherRefreshSeconds;
    std::optional<std::vector<QString>> symbols;
    std::optional<std::vector<Feed>> feeds;
    std::optional<std::vector<Link>> links;
    std::optional<WebConfig> web;
    std::optional<MoonConfig> moon;
    std::optional<ClockConfig> clock;
    std::optional<qint64> yearPlaxaYear; // absent = the current year
    std::optional<bool> compareWithPreviousYear;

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
        v.field("weatherRefreshSeconds", weatherRefreshSeconds);
        v.field("symbols", symbols);
        v.field("feeds", feeds);
        v.field("links", links);
        v.field("web", web);
        v.field("moon", moon);
        v.field("clock", clock);
        v.field("yearPlaxaYear", yearPlaxaYear);
        v.field("compareWithPreviousYear", compareWithPreviousYear);
    }
    bool operator==(const WidgetConfig&) const = default;
};

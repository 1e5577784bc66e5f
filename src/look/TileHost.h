#pragma once

#include "model/CryptoTypes.h"
#include "model/CurrencyTypes.h"
#include "model/GeoIPTypes.h"
#include "model/HackerNewsTypes.h"
#include "model/NewsWireTypes.h"
#include "model/StockTypes.h"
#include "model/TaskListTypes.h"
#include "model/TimerTypes.h"
#include "model/WidgetConfig.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"
#include "model/WordOfDayTypes.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct TemplateDefinition;

// The sunrise, sunset and zone a clock tile draws its sun arc from.
struct SunTimes {
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// Presentation of a data widget's definition, as far as its placeholders need it.
struct TemplatePresentation {
    QString title;
    std::optional<QString> icon;
    std::optional<QString> accent; // hex colour text
    qreal effectiveHeight = 0;     // before the text offset
    // The whole definition, which the data widget's own tile is drawn from.
    std::shared_ptr<const TemplateDefinition> definition{};
};

// Everything a tile is built from besides its widget, read once by whoever builds it: the
// last good payload, how the last load went, and the times of its data. The tile keeps none
// of it; new data goes onto the shown tile where its kind can update it in place, and builds
// a new tile otherwise, while new times over the same data only move its stale mark and age.
struct TileRecord {
    const WidgetPayload* payload = nullptr; // the last good one, of any case, or none
    LoadState state = LoadState::idle();
    std::optional<QDateTime> staleSince;  // set while the data shown is out of date
    std::optional<QDateTime> lastUpdated; // when the data shown was fetched
    // The definition a data widget names, when it can be found.
    std::optional<TemplatePresentation> definition;
    // The board the tile sits on, and the sun times of the board's weather (for the clock).
    std::optional<QUuid> boardID;
    std::optional<SunTimes> sunTimes;

    template <class T> const T* payloadAs() const
    {
        return payload ? std::get_if<T>(&payload->value) : nullptr;
    }
};

// Where a tile's actions go. The dashboard window implements it; previews and tests use
// hosts whose actions do nothing or only record. Every action receives the widget as it was
// when its tile was built. The actions default to doing nothing.
class TileHost {
public:
    virtual ~TileHost() = default;

    // Tile callbacks stop acting once this object is gone (or when there is none).
    virtual QObject* guard() = 0;

    // The tile chrome's actions (board tiles only).
    virtual void removeWidget(const WidgetSpec& spec) { Q_UNUSED(spec); }
    virtual void enlargeWidget(const WidgetSpec& spec, qreal sourceWidth)
    {
        Q_UNUSED(spec);
        Q_UNUSED(sourceWidth);
    }
    virtual void configureWidget(const QUuid& id) { Q_UNUSED(id); }

    // The placeholders' retry: loads the widget at once.
    virtual void retry(const QUuid& id) { Q_UNUSED(id); }
    virtual void requestCalendarAccess() {}
    // A transport command went to the music player: read the player again shortly.
    virtual void playerCommandSent(const QUuid& id) { Q_UNUSED(id); }
    // A track was started from the music search: reload the board's now-playing widgets.
    virtual void musicPlayed() {}

    // In-tile choices, each saved through the store's per-widget settings.
    virtual void setStockRange(const QUuid&, StockRange) {}
    virtual void selectCryptoSymbol(const QUuid&, const QString&) {}
    virtual void setCryptoRange(const QUuid&, CryptoRange) {}
    virtual void setCurrencyPeriod(const QUuid&, CurrencyPeriod) {}
    virtual void setCurrencySpotlight(const QUuid&, const QString&) {}
    virtual void updateHackerNewsTab(const QUuid&, HackerNewsTab) {}
    virtual void setYearPlaxaYear(const QUuid&, qint64) {}
    virtual void updateWordOfDay(const QUuid&, std::optional<WordLanguage>, std::optional<qint64>)
    {
    }
    virtual void updateNewsTicker(const QUuid&, NewsChannel) {}
    virtual void updateFortuneCookie(const QUuid&, qint64) {}
    virtual void persistTimer(const QUuid&, const TimerConfig&) {}
    virtual void persistTasks(const QUuid&, const std::vector<TodoItem>&) {}
    virtual void persistGeoIPHistory(const QUuid&, const std::vector<GeoIPHistoryEntry>&) {}
    virtual void updateConfig(const QUuid&, const WidgetConfig&) {}
};

// Runs `action` on the host while its guard lives.
template <class F> auto guardedAction(TileHost& host, F action)
{
    return [guard = QPointer<QObject>(host.guard()), target = &host, action](auto&&... args) {
        if (guard)
            action(*target, std::forward<decltype(args)>(args)...);
    };
}

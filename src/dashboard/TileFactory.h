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
#include "model/WidgetKind.h"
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
#include <vector>

class TileView;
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

// What the tile factory reads of the store and the window, and where the tiles' actions go.
// The dashboard window implements it; tests use a fake. Every action receives the widget as it
// was when its tile was built. The actions default to doing nothing.
class TileHost {
public:
    virtual ~TileHost() = default;

    // Tile callbacks stop acting once this object is gone.
    virtual QObject* guard() = 0;

    virtual const WidgetPayload* payload(const QUuid& id) const = 0;
    virtual LoadState state(const QUuid& id) const = 0;
    virtual std::optional<QDateTime> staleSince(const QUuid& id) const = 0;
    virtual std::optional<QDateTime> lastUpdated(const QUuid& id) const = 0;
    virtual std::optional<QUuid> activeBoardID() const { return std::nullopt; }
    virtual std::optional<SunTimes> weatherSunTimes() const { return std::nullopt; }
    // The definition a data widget names, when it can be found.
    virtual std::optional<TemplatePresentation> templateDefinition(const QString& id) const
    {
        Q_UNUSED(id);
        return std::nullopt;
    }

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

// Turns a placed widget into its tile: the kind's own tile fed with the widget's last good
// payload and its settings, or a loading or error placeholder while a kind that needs data
// has none. Every call builds a new tile; nothing is kept.
class TileFactory {
public:
    TileFactory() = delete;

    // Main thread only. A focus copy is built with the larger text of the focus panel, is
    // passive and gets no board actions.
    static TileView* makeTile(const WidgetSpec& spec, bool focusCopy, TileHost& host);
    // The loading skeleton, or the error tile after a failed load.
    static TileView* makePlaceholder(const WidgetSpec& spec, TileHost& host);

    // The error tile's sentence around a failure message, which is kept verbatim.
    static QString errorText(const QString& title, const QString& message);

    // The kinds that never read a payload and always build their own tile.
    static bool isLocalKind(WidgetKind kind);
    // The kinds whose tiles show the age of their data.
    static bool showsUpdatedAge(WidgetKind kind);
    // The kinds without a settings window.
    static bool hasSettings(WidgetKind kind);
    // The payload case a kind reads; none for the local kinds.
    static bool payloadMatches(WidgetKind kind, const WidgetPayload& payload);
    // Whether the kind's own tile exists in this build (the others show the placeholder).
    static bool hasOwnTile(WidgetKind kind);

    // The text offset a focus copy is built with: the stored one plus 4.
    static int focusOffset();
    // Where the fallback place is: San Francisco.
    static QString placeName(const WidgetConfig& config);

    static constexpr const char* retryTitle = "Try again";
};

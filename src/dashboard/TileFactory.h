#pragma once

#include "look/TileHost.h"
#include "model/WidgetConfig.h"
#include "model/WidgetKind.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

class TileView;

// Turns a placed widget into its tile: the kind's own tile (from its look's builder) fed with
// the widget's record and its settings, or a loading or error placeholder while a kind that
// needs data has none. Every call builds a new tile; nothing is kept.
class TileFactory {
public:
    TileFactory() = delete;

    // Main thread only. A focus copy is built with the larger text of the focus panel, is
    // passive and gets no board actions.
    static TileView* makeTile(const WidgetSpec& spec, const TileRecord& record, bool focusCopy,
                              TileHost& host);
    // The loading skeleton, or the error tile after a failed load.
    static TileView* makePlaceholder(const WidgetSpec& spec, const TileRecord& record,
                                     TileHost& host);

    // The height the widget's tile will have, where it follows from the kind and the text
    // offset alone; none where the settings or the data decide it (the forecast or the classic
    // weather, the number of quotes or links, a data widget's renderer or definition, a year
    // compared with the one before), which only the built tile knows.
    static std::optional<qreal> heightBeforeBuilding(const WidgetSpec& spec);

    // What a tile draws of its widget and record, besides the times of its data (the age in
    // the header, the stale badge, the tooltip), which a built tile takes in place. Tiles
    // built from equal contents look the same, so a refresh that brings the same data need
    // not build, lay out or paint anything.
    struct Content {
        WidgetSpec spec;
        QByteArray payload; // the payload's JSON text; empty without one
        std::size_t state = 0;
        QString failure;
        std::optional<QDateTime> fetchTime; // for kinds that draw it
        bool hasDefinition = false;
        QString definitionTitle;
        std::optional<QString> definitionIcon, definitionAccent;
        qreal definitionHeight = 0;
        const void* definition = nullptr;
        std::optional<QUuid> boardID;
        std::optional<QDateTime> sunrise, sunset;
        QByteArray zone;
        bool operator==(const Content&) const = default;
    };
    // None when the payload cannot be written down (a number that is not finite): such a
    // tile is always built anew.
    static std::optional<Content> contentOf(const WidgetSpec& spec, const TileRecord& record);
    // Shows new data on a tile built for the same widget, as the kind's look does it, with
    // the text offset the tile was built with (an enlarged copy's own); false where the kind
    // cannot, and the tile is to be built anew.
    static bool updateInPlace(TileView& tile, const WidgetSpec& spec, const TileRecord& record,
                              bool focusCopy);
    // Gives a tile the times of its data from the record: the age, the badge, the tooltip.
    static void applyTimes(TileView* tile, const WidgetSpec& spec, const TileRecord& record);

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

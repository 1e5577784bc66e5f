#pragma once

#include "look/Palette.h"
#include "look/TileHost.h"
#include "model/WidgetKind.h"

#include <QSize>
#include <QString>

class SettingsEditor;
class TileView;

// The catalogue groups of the "Add Widget" window, in the order they are shown.
enum class GalleryGroup { briefing, markets, brenit, tamsholt, desk, advanced, none };

// What one tile is built from: the widget, its settings (an empty configuration when it has
// none), what the store holds for it, and where its actions go. A preview gets a host whose
// actions do nothing and must touch no stored state (no user defaults, no seen lists).
struct TileInput {
    const WidgetSpec& spec;
    const WidgetConfig& config;
    const TileRecord& record;
    TileHost& host;
    bool preview = false;

    template <class T> const T* payload() const { return record.payloadAs<T>(); }
};

// How a widget kind looks and is set up, described once by the kind's family.
struct KindLook {
    // The kind's own tile, or null where it needs data the record does not have: the loading
    // or error placeholder stands in.
    using Builder = TileView* (*)(const TileInput&);
    // Shows new data on a tile that `build` made for the same widget, so that only what
    // changed repaints (and nothing when the shown values are the same); false where it cannot
    // (another tile class, a different size), and the tile is built anew.
    // The tile's actions stay those it was built with, for the same widget.
    using Updater = bool (*)(TileView&, const WidgetConfig&, const TileRecord&);
    // The kind's settings editor for a widget and the configuration it starts from.
    using EditorFactory = SettingsEditor* (*)(const WidgetSpec&, const WidgetConfig&);

    WidgetKind kind = WidgetKind::weather;
    PaletteToken accent = PaletteToken::weather;
    // The tile's height before the text offset; a kind whose height depends on more than the
    // offset gives heightNow instead, which returns the whole height.
    qreal height = 256;
    qreal (*heightNow)() = nullptr;
    // Whether a tile's height follows its settings or data, so that only the built tile knows
    // it (a board builds such tiles at once rather than holding a place for them).
    bool heightFollowsContent = false;
    // The width a tile of the kind is drawn at on its own, as a gallery preview.
    qreal previewWidth = 440;
    // The title the placeholders show for a widget, when its settings name one; none: the
    // kind's own.
    std::optional<QString> (*placeholderTitle)(const WidgetConfig&) = nullptr;
    // Whether the gallery builds the preview without fetching data for it.
    bool previewsWithoutFetching = false;
    // Whether the tile's header shows the age of its data.
    bool showsUpdatedAge = false;
    // Whether the tile's content shows when its data was fetched (the record's time), so
    // that a refresh bringing the same data still draws it anew.
    bool drawsFetchTime = false;
    GalleryGroup group = GalleryGroup::none;
    // A widget added from the gallery starts at the header's home place and unit.
    bool startsAtHomePlace = false;
    // A widget added from the gallery opens its settings at once: it shows little before.
    bool opensSettingsWhenAdded = false;
    EditorFactory editor = nullptr;
    QSize windowSize{700, 360};
    QString hint = QString(); // the settings window's line under its title
    Builder build = nullptr;
    Updater update = nullptr;
};

// The looks of all kinds. Each family adds its kinds once at start, on the main thread,
// before any view is built; after that it is only read. A kind nobody added has a plain look
// with no tile of its own, so that it still shows its placeholder.
class KindLooks {
public:
    KindLooks() = delete;

    static void add(const KindLook& look);
    static const KindLook& of(WidgetKind kind);
    // The kind's update of a shown tile with new data, false for kinds without one.
    static bool updateInPlace(TileView& tile, const WidgetSpec& spec, const TileRecord& record);
    static bool isRegistered(WidgetKind kind);
    // How many times the kind was added (a second add replaces the first).
    static int registrations(WidgetKind kind);
};

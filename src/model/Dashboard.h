#pragma once

#include "model/JsonCoder.h"
#include "model/KioskConfig.h"
#include "model/WidgetSpecification.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

// A titled group of widgets on a board, in display order.
struct DashboardSection {
    QUuid id;
    QString title;
    std::vector<WidgetSpec> widgets;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("title", title);
        v.field("widgets", widgets);
    }
    bool operator==(const DashboardSection&) const = default;
};

// The sections of one board, top to bottom. Also the whole of the earliest dashboard files.
struct DashboardLayout {
    std::vector<DashboardSection> sections;

    // The first-run "Today" layout and the other starter layouts, with fresh identifiers on
    // every call.
    static DashboardLayout sample();
    static DashboardLayout marketsSample();
    static DashboardLayout newsDeskSample();
    static DashboardLayout curiositiesSample();

    template <class V> void codec(V& v) { v.field("sections", sections); }
    bool operator==(const DashboardLayout&) const = default;
};

// A grid of tiles, or a playlist shown one widget at a time.
enum class BoardKind { grid, kiosk };
VANTOBEL_JSON_ENUM(BoardKind, grid, kiosk)

struct DashboardBoard {
    QUuid id;
    QString name; // shown on the tab; starter boards are recognised by it
    DashboardLayout layout;
    BoardKind kind = BoardKind::grid;
    // Playback of a kiosk board; absent on grid boards and on kiosk boards never configured,
    // which play with the default settings.
    std::optional<KioskConfig> kiosk;

    // The sample kiosk playlist. Its weather widget starts at the home place, in that unit,
    // when a home place is given.
    static DashboardBoard kioskSample(const std::optional<Place>& homePlace,
                                      std::optional<bool> celsius);

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("name", name);
        v.field("layout", layout);
        v.field("kind", kind, json::Default);
        v.field("kiosk", kiosk);
    }
    bool operator==(const DashboardBoard&) const = default;
};

// The whole dashboard: boards in tab order and the one shown. Nothing here keeps the boards
// sound (unique ids, an active board that exists): the store does.
struct DashboardCollection {
    static constexpr qint64 currentVersion = 2;

    std::vector<DashboardBoard> boards;
    QUuid activeBoardID;
    // Files written before the key existed are version 1 and read as such.
    qint64 version = currentVersion;

    // One "Today" grid board, active.
    static DashboardCollection sample();

    template <class V> void codec(V& v)
    {
        v.field("boards", boards);
        v.field("activeBoardID", activeBoardID);
        if constexpr (V::decoding)
            version = 1;
        v.field("version", version, json::Default);
    }
    bool operator==(const DashboardCollection&) const = default;
};

// What a "dashboard.json" holds: a collection, or in the earliest files a bare layout that
// the store turns into boards.
struct DashboardDocument {
    std::variant<DashboardCollection, DashboardLayout> content;

    bool isBareLayout() const { return std::holds_alternative<DashboardLayout>(content); }

    // Reads a collection, else the earliest form; when neither reads, the collection's error
    // is thrown (json::DecodeError).
    static DashboardDocument fromJson(const QJsonValue& value);
    static DashboardDocument fromBytes(const QByteArray& bytes);

    // The file form: pretty-printed, keys sorted, every "/" in a string escaped.
    static QByteArray fileBytes(const DashboardCollection& collection);
};

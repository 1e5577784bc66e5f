#pragma once

#include "model/FetchContext.h"
#include "model/Place.h"
#include "model/WidgetConfig.h"
#include "model/WidgetKind.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// Everything the core knows of one kind of widget, given once by the family that owns it.
struct KindDescriptor {
    KindDescriptor() = default;
    KindDescriptor(WidgetKind kind, QString title, QString symbol, QString blurb)
        : kind(kind), title(std::move(title)), symbol(std::move(symbol)), blurb(std::move(blurb))
    {
    }

    WidgetKind kind;
    QString title;
    QString symbol; // a symbol name; several kinds share one
    QString blurb;  // one sentence for the gallery and the playlist rows
    bool hasSettings = true;
    // Default seconds between scheduled loads; 0 = never loaded by the scheduler.
    double refreshInterval = 0;
    // The interval of one widget, for kinds whose settings change it; empty: refreshInterval.
    std::function<double(const WidgetSpec&)> widgetRefreshInterval;
    // Whether fetched data of this kind is kept as a WidgetPayload.
    bool hasPayload = false;
    // Turns a widget into fresh data. Blocks and runs on a worker thread, so it reads nothing
    // but its arguments and thread-safe services; throws what the service throws. Empty: the
    // kind has nothing to fetch.
    std::function<WidgetPayload(const WidgetSpec&, const FetchContext&)> fetch;
    // Whether the last good payload is kept on disk for the next launch.
    bool cached = false;
    // The failure a fetched payload carries in place of figures, if any: the load counts as
    // failed, the last good payload stays shown and cached, and the failure is shown only
    // without one. Empty: a fetched payload is always good.
    std::function<std::optional<QString>(const WidgetPayload&)> reportsFailure;
    // Whether a load of the widget reads a secret from the keyring; empty: never. While the
    // keyring asks the user (its prompt in front, the window inactive, loads paused), such a
    // widget with nothing to show says that it waits for the keyring.
    std::function<bool(const WidgetSpec&)> readsKeyring;
    // Local kinds read this computer or compute in place rather than reach the network, and
    // are scheduled apart.
    bool local = false;
    // Read only while its tile can be seen (no lead before it scrolls in), and afresh when it
    // shows again: a reading of this computer that nobody sees is wasted work, and one that
    // comes back into sight must be current.
    bool sampledInSight = false;
    // Where a new widget of the kind goes: the section of this group, this many columns wide.
    QString sectionGroup;
    qint64 span = 4;
    // The settings a widget takes from the place and unit chosen at onboarding (the place
    // replaced, when the choice is made again); none when it keeps its own. Empty: the kind
    // has no place.
    std::function<std::optional<WidgetConfig>(const WidgetSpec&, const Place& place, bool celsius,
                                              const std::optional<Place>& replaced)>
        onboardingConfig;

    // A stored interval bounded to lower...upper, or the kind's fallback without one.
    static double boundedInterval(std::optional<qint64> seconds, qint64 fallback, qint64 lower,
                                  qint64 upper);
};

// The descriptors of every kind, filled once at start by the families' registration calls,
// before any load runs; read-only afterwards, so worker threads read it without a lock.
class KindRegistry {
public:
    KindRegistry() = delete;

    // A kind registered a second time keeps its first descriptor; the repeat is counted.
    static void add(KindDescriptor descriptor);
    // The kind's descriptor; a kind nobody registered has no texts, no schedule and no fetch.
    static const KindDescriptor& descriptor(WidgetKind kind);
    static int registrations(WidgetKind kind);
};

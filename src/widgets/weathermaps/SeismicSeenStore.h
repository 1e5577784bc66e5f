#pragma once

#include "model/SeismicTypes.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <map>
#include <memory>
#include <vector>

// Which earthquakes each widget has already shown, per widget and feed, so that only events
// new since the widget's last tile ripple. The lists live in the user defaults under
// "PlaxaSeismicSeen-<UUID>-<feed>"; a gallery preview uses an in-memory store instead and
// leaves the defaults alone. Main thread only.
class SeismicSeenStore {
public:
    virtual ~SeismicSeenStore() = default;

    // The store on the user defaults.
    static std::shared_ptr<SeismicSeenStore> standard();
    // A store that keeps its lists in memory only (previews, tests).
    static std::shared_ptr<SeismicSeenStore> inMemory();

    static QString key(const QUuid& widgetID, SeismicFeed feed);

    // The identifiers that are new for this widget and feed (none on the first load), after
    // which the current identifiers (at most 500) replace the stored list.
    QSet<QString> consumeNewEvents(const std::vector<SeismicEvent>& events, const QUuid& widgetID,
                                   SeismicFeed feed);

    // Forgets every list of a widget (all feeds).
    void removeWidget(const QUuid& widgetID);
    // Forgets the lists of every widget not named.
    void keepOnly(const QSet<QUuid>& widgetIDs);

    static constexpr int maxStored = 500;
    // Identifiers longer than this are no feed's ids and are not read back.
    static constexpr int maxIdentifierLength = 200;

protected:
    virtual QStringList load(const QString& key) const = 0;
    virtual void save(const QString& key, const QStringList& ids) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;
};

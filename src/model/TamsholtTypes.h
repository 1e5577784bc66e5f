#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The settings of the fleet-posture hub widget; both keys are required.
struct TamsholtConfig {
    QString host; // the hub's base address as entered
    qint64 refreshSeconds = 300;

    template <class V> void codec(V& v)
    {
        v.field("host", host);
        v.field("refreshSeconds", refreshSeconds);
    }
    bool operator==(const TamsholtConfig&) const = default;
};

// Fleet posture read from the hub's metrics; a metric the hub does not report is 0. A failed
// snapshot has error set and every count 0.
struct TamsholtSnapshot {
    qint64 hosts = 0;
    qint64 hostsOnline = 0;
    qint64 pendingChanges = 0;
    qint64 securityHostsWithUpdates = 0;
    qint64 securityPackages = 0;
    qint64 exposureHostsWithFindings = 0;
    qint64 exposureFindings = 0;
    qint64 complianceFailing = 0;
    qint64 alertsPending = 0;
    QDateTime updated;
    std::optional<QString> error;

    template <class V> void codec(V& v)
    {
        v.field("hosts", hosts);
        v.field("hostsOnline", hostsOnline);
        v.field("pendingChanges", pendingChanges);
        v.field("securityHostsWithUpdates", securityHostsWithUpdates);
        v.field("securityPackages", securityPackages);
        v.field("exposureHostsWithFindings", exposureHostsWithFindings);
        v.field("exposureFindings", exposureFindings);
        v.field("complianceFailing", complianceFailing);
        v.field("alertsPending", alertsPending);
        v.field("updated", updated);
        v.field("error", error);
    }
};

#pragma once

#include "model/TamsholtTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>

// The client of the fleet-posture hub: its Prometheus-style metrics text at "/metrics", read
// into the hub snapshot. The fetch blocks (worker threads only) and never throws: a failure
// comes back as the snapshot's error text with every count 0. The bearer token of a widget
// lives in the keychain, bound to the origin of the host it was saved with.
namespace TamsholtService {

inline const QString keychainService = QStringLiteral("com.korrim.vantobel.tamsholt");

// The time a snapshot is stamped with; empty: the system clock.
using Clock = std::function<QDateTime()>;
TamsholtSnapshot fetch(const TamsholtConfig& config, const QUuid& widgetID,
                       const Clock& clock = {});

// The widget's stored token as it is.
std::optional<QString> storedAPIKey(const QUuid& widgetID);
// A present, non-empty token is stored for `origin`; an absent or empty one deletes it. False
// when the keychain refused, leaving the earlier token as it was.
[[nodiscard]] bool setAPIKey(const std::optional<QString>& key, const QUuid& widgetID,
                             const QString& origin);

// Metric name -> label text (exactly as between the braces; empty without) -> value.
using MetricMap = std::map<QString, std::map<QString, double>>;

// The metrics text read line by line; lines that are not samples are skipped. At most
// maxLines lines are read and maxSeries series kept of each metric (a later value of a kept
// series still replaces it), so no metric crowds out another.
MetricMap parsePrometheus(const QString& text);
inline constexpr int maxLines = 200'000;
inline constexpr std::size_t maxSeries = 1'000;

struct Sample {
    QString name;
    QString labels;
    double value = 0;
};
// One trimmed line; nothing when it is no sample.
std::optional<Sample> parseSample(const QString& line);
// The value after a closing brace; a timestamp after it is ignored.
std::optional<double> parseValue(const QString& text);
// The figure of a metric: with a filter, a series whose label text holds the rendered filter;
// without, the unlabelled series, else any. Truncated toward zero; 0 when there is none.
qint64 figure(const MetricMap& metrics, const QString& name,
              const std::map<QString, QString>& filter = {});

// The snapshot's nine figures from a metric map.
TamsholtSnapshot snapshot(const MetricMap& metrics, const QDateTime& now);

} // namespace TamsholtService

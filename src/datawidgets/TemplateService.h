#pragma once

#include "datawidgets/TemplateDefinition.h"
#include "datawidgets/TemplateError.h"
#include "model/TemplateSnapshot.h"

#include <QCollator>
#include <QColor>
#include <QDateTime>
#include <QJsonValue>
#include <QUrl>

#include <optional>
#include <vector>

// A value picked out of a decoded response; nothing when the lookup found nothing, which is
// not the same as a JSON null.
using JsonPick = std::optional<QJsonValue>;

// The data widgets' fetch and the toolkit its snapshot builders share. Stateless: every
// function may run on any thread; fetch() blocks and belongs on a worker thread.
namespace TemplateService {

// ---- Fetch

// Runs the definition's request and turns the JSON answer into the snapshot of its renderer.
// Throws TemplateError, ServiceError (a bad status) or NetError (transport), unchanged.
// `headerValues` are the values to send, by header name; the store's headerValues() for
// definitions it holds.
TemplateSnapshot fetch(const TemplateDefinition& definition,
                       const std::map<QString, QString>& headerValues);
// The same with the header values the shared store gives.
TemplateSnapshot fetch(const TemplateDefinition& definition);

// The snapshot of a renderer from an already decoded response. The image and panel builders
// download pictures.
TemplateSnapshot snapshot(const TemplateDefinition& definition, const QJsonValue& root);
TemplateSnapshot listSnapshot(const TemplateDefinition& definition, const QJsonValue& root);
TemplateSnapshot statSnapshot(const TemplateDefinition& definition, const QJsonValue& root);
TemplateSnapshot sparklineSnapshot(const TemplateDefinition& definition, const QJsonValue& root);
TemplateSnapshot tableSnapshot(const TemplateDefinition& definition, const QJsonValue& root);
TemplateSnapshot imageSnapshot(const TemplateDefinition& definition, const QJsonValue& root);
TemplateSnapshot panelSnapshot(const TemplateDefinition& definition, const QJsonValue& root);

TemplateImage buildImage(const TemplateDefinition::Render& render, const QJsonValue& root);
// A downloaded picture made fit to keep: a transparent one as it came (or a PNG of at most
// maxPixel a side), every other one a JPEG of at most maxPixel a side; nothing when the bytes
// are no picture or would need too much memory to decode.
std::optional<QByteArray> processedImage(const QByteArray& bytes, int maxPixel);

// The most bytes a picture download may bring.
constexpr qint64 maxPictureBytes = 6 * 1024 * 1024;

// ---- Paths, conversions and formats

// The value at a dotted path: object keys exactly, array elements by a decimal index.
JsonPick value(const QString& path, const QJsonValue& in);
std::optional<QString> string(const JsonPick& value);
// A number or a numeric text; never a boolean, never NaN, an infinity or a hex form.
std::optional<double> number(const JsonPick& value);
// printf's "%.<decimals>f" in the POSIX locale.
QString fixed(double value, int decimals);

QString formatValue(const JsonPick& value, const TemplateDefinition::Render& render);
QString formatSubtitle(const JsonPick& value, const std::optional<QString>& format,
                       const QDateTime& now);
std::optional<QString> formatScalar(const JsonPick& value, const std::optional<QString>& format,
                                    std::optional<qint64> decimals, const QDateTime& now);
QString formatColumn(const JsonPick& value, const TemplateDefinition::Render::Column& column,
                     const QDateTime& now);
std::optional<QString>
thresholdColor(std::optional<double> value,
               const std::optional<std::vector<TemplateDefinition::Threshold>>& thresholds);
// -1, 0 or 1; an absent value ranks after every present one.
int compare(const JsonPick& left, const JsonPick& right, const QCollator& collator);
int compare(const JsonPick& left, const JsonPick& right);
std::vector<QJsonValue> sortItems(std::vector<QJsonValue> items, const std::optional<QString>& path,
                                  bool descending);

std::optional<QUrl> resolveURL(const JsonPick& value);
std::optional<QString> labelText(const TemplateDefinition::Render& render, const QJsonValue& root);
std::optional<QString> detailText(const TemplateDefinition::Render& render, const QJsonValue& root,
                                  const QDateTime& now);

} // namespace TemplateService

namespace TemplateColor {

// Six (RRGGBB) or eight (RRGGBBAA) hex digits after at most one "#"; else the fallback.
QColor hex(const std::optional<QString>& text, const QColor& fallback);
// Black at 0.82 on light fills, white on the others.
QColor readableText(const QColor& fill);

} // namespace TemplateColor

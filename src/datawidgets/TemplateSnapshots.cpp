// The list, stat, sparkline, table and panel builders of the data widgets.

#include "TemplateService.h"

#include "platform/ShutdownFlag.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// Used only when the definition gives no limit; a given one is clamped to 1 to maxRows instead.
constexpr int defaultLimit = 6;
constexpr int maxRows = 20;
// Longer series are thinned evenly down to this count, not cut off at the end.
constexpr std::size_t maxSparkPoints = 240;
// Blocks past this count are ignored without an error.
constexpr std::size_t maxPanelBlocks = 6;
const QString detailSeparator = QStringLiteral(" \u00B7 ");

QDateTime now()
{
    return QDateTime::currentDateTimeUtc();
}

bool present(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// total is the length of the whole array and kept is what remains after the cut, so a snapshot can
// report 50 entries while holding 6 rows.
struct Items {
    std::vector<QJsonValue> kept;
    qint64 total = 0;
};

// The item array, sorted and cut to the renderer's limit.
Items items(const TemplateDefinition::Render& render, const QJsonValue& root)
{
    const QString path = render.items.value_or(QString());
    const JsonPick found = TemplateService::value(path, root);
    // Only an absent value or one that is no array is an error; an empty array passes and leads to
    // a snapshot without rows.
    if (!found || !found->isArray())
        throw TemplateError::missingItems(path);
    const QJsonArray array = found->toArray();
    std::vector<QJsonValue> all(array.begin(), array.end());
    Items result;
    result.total = qint64(all.size());
    // Sorting has to come before the cut, so that the limit keeps the first entries in sorted
    // order and not the first ones in the answer.
    all = TemplateService::sortItems(std::move(all), render.sortBy,
                                     render.sortDescending.value_or(false));
    // A limit of 0 or -5 becomes 1, 100 becomes 20, and an absent one gives 6.
    const qint64 limit =
        render.limit ? std::clamp<qint64>(*render.limit, 1, maxRows) : qint64(defaultLimit);
    if (qint64(all.size()) > limit)
        all.resize(std::size_t(limit));
    result.kept = std::move(all);
    return result;
}

struct RowIdentity {
    std::optional<QUrl> url;
    QString id;
};

RowIdentity identity(const TemplateDefinition& definition, const QJsonValue& item,
                     std::size_t index)
{
    RowIdentity result;
    result.url = TemplateService::resolveURL(
        TemplateService::value(definition.render.url.value_or(QString()), item));
    // A linked row is identified by its address, so it keeps its id when the order changes; two
    // items with the same link share one id. A row without a link gets the definition's id and its
    // index after sorting and cutting, such as "abc-3", which belongs to the position and not to
    // the item.
    result.id = result.url ? result.url->toString(QUrl::FullyEncoded)
                           : definition.id + QLatin1Char('-') + QString::number(index);
    return result;
}

TemplateSnapshot base(const TemplateDefinition& definition, TemplateRendererKind renderer)
{
    // Fills only what all renderers share; each builder sets the count, the content and the update
    // time itself.
    TemplateSnapshot snapshot;
    snapshot.definitionID = definition.id;
    snapshot.renderer = renderer;
    return snapshot;
}

std::optional<TemplateRendererKind> kindNamed(const QString& lowered)
{
    // Expects a name already in lower case, and returns nothing for an unknown one so that callers
    // can choose their own fallback.
    return json::enumFromName<TemplateRendererKind>(lowered);
}

} // namespace

namespace TemplateService {

TemplateSnapshot listSnapshot(const TemplateDefinition& definition, const QJsonValue& root)
{
    const auto& render = definition.render;
    const Items found = items(render, root);
    // One moment serves all rows, so times formatted relative to it agree with each other however
    // long the loop takes.
    const QDateTime at = now();
    TemplateSnapshot snapshot = base(definition, TemplateRendererKind::list);
    snapshot.totalCount = found.total;
    for (std::size_t i = 0; i < found.kept.size(); ++i) {
        const QJsonValue& item = found.kept[i];
        TemplateRow row;
        const auto title = string(value(render.title.value_or(QString()), item));
        // A missing or empty title shows an em dash, so the row is never left without a title.
        row.title = title && !title->isEmpty() ? *title : QStringLiteral("\u2014");
        // The raw value is kept because the threshold colour below is chosen from its number, not
        // from the formatted text.
        const JsonPick v = value(render.value.value_or(QString()), item);
        row.value = formatValue(v, render);
        row.subtitle = formatSubtitle(value(render.subtitle.value_or(QString()), item),
                                      render.subtitleFormat, at);
        if (present(render.detail)) {
            const JsonPick detailValue = value(*render.detail, item);
            if (detailValue) {
                const QString scalar =
                    formatScalar(detailValue, std::nullopt, render.detailDecimals, at)
                        .value_or(QString());
                if (!scalar.isEmpty()) {
                    const QString detail = scalar + render.detailSuffix.value_or(QString());
                    row.subtitle =
                        row.subtitle.isEmpty() ? detail : row.subtitle + detailSeparator + detail;
                }
            }
        }
        const RowIdentity rowIdentity = identity(definition, item, i);
        row.url = rowIdentity.url;
        row.id = rowIdentity.id;
        row.colorHex = thresholdColor(number(v), render.thresholds);
        snapshot.rows.push_back(std::move(row));
    }
    snapshot.updated = now();
    return snapshot;
}

TemplateSnapshot statSnapshot(const TemplateDefinition& definition, const QJsonValue& root)
{
    const auto& render = definition.render;
    const QString path = render.value.value_or(QString());
    if (path.isEmpty())
        throw TemplateError::missingValue(path);
    const JsonPick v = value(path, root);
    // A value that converts to neither a number nor a text is reported as missing, just like an
    // absent one.
    if (!v || (!number(v) && !string(v)))
        throw TemplateError::missingValue(path);
    const QDateTime at = now();
    TemplateStat stat;
    stat.value = formatValue(v, render);
    stat.label = labelText(render, root);
    stat.detail = detailText(render, root, at);
    stat.colorHex = thresholdColor(number(v), render.thresholds);
    TemplateSnapshot snapshot = base(definition, TemplateRendererKind::stat);
    snapshot.totalCount = 1;
    snapshot.stat = std::move(stat);
    snapshot.updated = now();
    return snapshot;
}

TemplateSnapshot sparklineSnapshot(const TemplateDefinition& definition, const QJsonValue& root)
{
    const auto& render = definition.render;
    // values wins as soon as it is present, even when empty; items is consulted only when values
    // is absent.
    const QString path = render.values ? *render.values : render.items.value_or(QString());
    const JsonPick series = value(path, root);
    if (!series || !series->isArray())
        throw TemplateError::missingItems(path);
    const QString key = render.valueKey.value_or(QString());
    std::vector<double> points;
    for (const QJsonValue& element : series->toArray()) {
        // Without a key the elements are the numbers themselves; with one, the key is a path
        // looked up inside each element.
        const JsonPick x = key.isEmpty() ? JsonPick(element) : value(key, element);
        // Elements without a number are skipped and leave no gap: [1, "n/a", 3] becomes two
        // neighbouring points. Only a series with no number at all is an error.
        if (const auto n = number(x))
            points.push_back(*n);
    }
    if (points.empty())
        throw TemplateError::missingValue(path);

    TemplateSnapshot snapshot = base(definition, TemplateRendererKind::sparkline);
    // Counts the usable points before thinning, so it can exceed the number of values stored.
    snapshot.totalCount = qint64(points.size());
    std::vector<double> kept;
    if (points.size() <= maxSparkPoints) {
        kept = std::move(points);
    } else {
        // Spreads the picks so that the first and last points are both kept. 479 points give a
        // step of 478 / 239 = 2 and the indexes 0, 2, 4 up to 478. The step is above 1 whenever
        // this branch runs, so no point is picked twice.
        const double step = double(points.size() - 1) / double(maxSparkPoints - 1);
        kept.reserve(maxSparkPoints);
        for (std::size_t k = 0; k < maxSparkPoints; ++k)
            kept.push_back(points[std::size_t(std::round(double(k) * step))]);
    }

    const QDateTime at = now();
    TemplateSpark spark;
    spark.values = std::move(kept);
    // The colour follows the headline value, not the series; without a headline, n stays empty
    // when the thresholds are consulted.
    std::optional<double> n;
    if (present(render.value)) {
        const JsonPick headline = value(*render.value, root);
        if (headline) {
            spark.value = formatValue(headline, render);
            n = number(headline);
        }
    }
    spark.label = labelText(render, root);
    spark.detail = detailText(render, root, at);
    spark.colorHex = thresholdColor(n, render.thresholds);
    snapshot.spark = std::move(spark);
    snapshot.updated = now();
    return snapshot;
}

TemplateSnapshot tableSnapshot(const TemplateDefinition& definition, const QJsonValue& root)
{
    const auto& render = definition.render;
    if (!render.columns || render.columns->empty())
        throw TemplateError::missingColumns();
    const Items found = items(render, root);
    const auto& columns = *render.columns;

    double sum = 0;
    std::vector<double> widths;
    for (const auto& column : columns) {
        // An absent width counts as 1, and the floor of 0.05 gives zero or negative widths a
        // sliver of room. It also keeps the sum above zero for the division below.
        const double w = std::max(column.width.value_or(1.0), 0.05);
        widths.push_back(w);
        sum += w;
    }
    TemplateTable table;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto& column = columns[c];
        TemplateTableColumn out;
        out.header = column.header.value_or(column.key).toUpper();
        // Widths become shares of the row: columns of 1 and 3 are stored as 0.25 and 0.75, which
        // templateColumnLayout() multiplies by the available width.
        out.width = widths[c] / sum;
        const QString align = column.align.value_or(QString()).toLower();
        // Only the three lower-case names leave this function, with "left" for an absent or
        // unknown alignment.
        out.align = align == QLatin1String("right") || align == QLatin1String("center")
                        ? align
                        : QStringLiteral("left");
        table.columns.push_back(std::move(out));
    }
    const QDateTime at = now();
    for (std::size_t i = 0; i < found.kept.size(); ++i) {
        const QJsonValue& item = found.kept[i];
        TemplateTableRow row;
        for (const auto& column : columns) {
            // Every column adds a cell, even when its lookup finds nothing, because cells and
            // columns are matched by index when the row is drawn and described.
            const JsonPick v = value(column.key, item);
            row.cells.push_back(
                {formatColumn(v, column, at), thresholdColor(number(v), column.thresholds)});
        }
        const RowIdentity rowIdentity = identity(definition, item, i);
        row.url = rowIdentity.url;
        row.id = rowIdentity.id;
        table.rows.push_back(std::move(row));
    }
    TemplateSnapshot snapshot = base(definition, TemplateRendererKind::table);
    snapshot.totalCount = found.total;
    snapshot.table = std::move(table);
    snapshot.updated = now();
    return snapshot;
}

TemplateSnapshot imageSnapshot(const TemplateDefinition& definition, const QJsonValue& root)
{
    // Built first, so a missing address throws before a snapshot exists. A picture that merely
    // fails to download does not throw and still yields a snapshot.
    TemplateImage image = buildImage(definition.render, root);
    TemplateSnapshot snapshot = base(definition, TemplateRendererKind::image);
    snapshot.totalCount = 1;
    snapshot.image = std::move(image);
    snapshot.updated = now();
    return snapshot;
}

TemplateSnapshot panelSnapshot(const TemplateDefinition& definition, const QJsonValue& root)
{
    const auto& blocks = definition.render.blocks;
    if (!blocks || blocks->empty())
        throw TemplateError::missingBlocks();
    std::vector<TemplateBlock> built;
    const std::size_t count = std::min(blocks->size(), maxPanelBlocks);
    for (std::size_t i = 0; i < count; ++i) {
        // Quitting does not wait for the remaining blocks and their pictures.
        if (ShutdownFlag::stopRequested())
            break;
        const TemplateDefinition::Render& b = (*blocks)[i];
        const QString name = b.type.toLower();
        // The builders read their settings from definition.render, so each block gets a copy of
        // the definition with its own render swapped in. The id stays that of the whole
        // definition.
        TemplateDefinition blockDefinition = definition;
        blockDefinition.render = b;
        TemplateBlock block;
        // An unknown type is labelled stat here, while the switch below falls back to panel. That
        // leads it to the throwing case, so the block ends up holding an error text.
        block.kind = kindNamed(name).value_or(TemplateRendererKind::stat);
        block.weight = b.weight;
        if (b.height)
            block.height = double(*b.height);
        block.emptyText = b.emptyText;
        try {
            switch (kindNamed(name).value_or(TemplateRendererKind::panel)) {
            case TemplateRendererKind::list:
                block.rows = listSnapshot(blockDefinition, root).rows;
                break;
            case TemplateRendererKind::stat:
                block.stat = statSnapshot(blockDefinition, root).stat;
                break;
            case TemplateRendererKind::sparkline:
                block.spark = sparklineSnapshot(blockDefinition, root).spark;
                break;
            case TemplateRendererKind::table:
                block.table = tableSnapshot(blockDefinition, root).table;
                break;
            case TemplateRendererKind::image:
                block.image = buildImage(b, root);
                break;
            case TemplateRendererKind::panel:
                // Both a real "panel" and an unknown name arrive here. Looking the name up again
                // tells them apart, so that nesting and a wrong type get different messages.
                if (kindNamed(name))
                    throw TemplateError::unsupportedRenderer(QStringLiteral("panel inside panel"));
                throw TemplateError::unsupportedRenderer(b.type);
            }
        } catch (const TemplateError& error) {
            // A TemplateError spoils only its own block: the message takes the place of the
            // content and the loop goes on. Any other exception type leaves the function and the
            // whole panel fails.
            block.rows.reset();
            block.error = error.errorDescription();
        }
        built.push_back(std::move(block));
    }
    TemplateSnapshot snapshot = base(definition, TemplateRendererKind::panel);
    // Counts the blocks built, those with an error included; it is lower than the definition's
    // count after the cut or an early stop.
    snapshot.totalCount = qint64(built.size());
    snapshot.blocks = std::move(built);
    snapshot.updated = now();
    return snapshot;
}

TemplateSnapshot snapshot(const TemplateDefinition& definition, const QJsonValue& root)
{
    // The type matches in any case, but the error quotes it as the definition spells it.
    const QString type = definition.render.type.toLower();
    const auto kind = kindNamed(type);
    if (!kind)
        throw TemplateError::unsupportedRenderer(definition.render.type);
    switch (*kind) {
    case TemplateRendererKind::list:
        return listSnapshot(definition, root);
    case TemplateRendererKind::stat:
        return statSnapshot(definition, root);
    case TemplateRendererKind::sparkline:
        return sparklineSnapshot(definition, root);
    case TemplateRendererKind::table:
        return tableSnapshot(definition, root);
    case TemplateRendererKind::image:
        return imageSnapshot(definition, root);
    case TemplateRendererKind::panel:
        return panelSnapshot(definition, root);
    }
    // Reached only if kind matches none of the cases above; it keeps the function from ending
    // without a result.
    throw TemplateError::unsupportedRenderer(definition.render.type);
}

} // namespace TemplateService

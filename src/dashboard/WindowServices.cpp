/*
 * Gathers two services for the dashboard window from its list of widgets. One reduces the loaded
 * weather and stock data to a summary for a menu. The other fills a missing shared server host or
 * key from the widgets' own settings, working through a Storage of callbacks; the standard one
 * binds the key to the shared host's origin, so the host has to be stored before the key.
 */
#include "WindowServices.h"

#include "tiles/WeatherCode.h"
#include "widgets/fleet/BrenitSettings.h"
#include "widgets/fleet/FleetRequest.h"

#include <variant>

MenuSummary
buildMenuSummary(const std::vector<WidgetSpec>& widgets,
                 const std::function<const WidgetPayload*(const QUuid&)>& payload,
                 const std::function<std::optional<QDateTime>(const QUuid&)>& staleSince)
{
    MenuSummary summary;
    for (const WidgetSpec& spec : widgets) {
        const WidgetPayload* data = payload ? payload(spec.id) : nullptr;
        if (!data)
            continue;
        if (const auto* weather = std::get_if<WeatherSnapshot>(&data->value)) {
            summary.weather = QString::number(weather->temp) + QStringLiteral("° ") +
                              WeatherCode::label(int(weather->code));
            summary.place = spec.config && spec.config->place ? spec.config->place->name
                                                              : QStringLiteral("San Francisco");
        } else if (const auto* quotes = std::get_if<std::vector<StockQuote>>(&data->value)) {
            // Starts afresh so that a later stocks widget replaces the quotes of an earlier one
            // instead of adding to them.
            summary.markets.clear();
            for (const StockQuote& quote : *quotes)
                summary.markets.push_back(
                    {quote.symbol, quote.change + QStringLiteral("  ") + quote.percent, quote.up});
        } else {
            // Skips the staleness check as well, so old data in other kinds of widget does not
            // mark the summary stale.
            continue;
        }
        // One stale widget is enough, even if a later widget of the same kind has replaced its
        // text.
        if (!summary.stale && staleSince && staleSince(spec.id))
            summary.stale = true;
    }
    return summary;
}

namespace BrenitCredentials {

bool isFleetServerKind(WidgetKind kind)
{
    return kind == WidgetKind::brenit || kind == WidgetKind::brenitCounters ||
           kind == WidgetKind::brenitIntel;
}

bool readsSharedKey(WidgetKind kind)
{
    return isFleetServerKind(kind) || kind == WidgetKind::brenitTimeline;
}

QString normalizedHost(const QString& host)
{
    QString text = host.trimmed();
    // Drops a single slash: a host ending in two keeps one.
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

Storage Storage::standard()
{
    // The fleet settings themselves, so that an adopted key is bound to the shared host's
    // origin like one the editor saved.
    Storage storage;
    storage.sharedHost = [] { return BrenitSettings::sharedHost(); };
    storage.setSharedHost = [](const QString& host) { BrenitSettings::setSharedHost(host); };
    storage.key = [](const QString& account) { return BrenitSettings::storedKey(account); };
    storage.setKey = [](const QString& value, const QString& account) {
        // The origin is worked out when the key is written, from the shared host as it is then.
        const QString origin =
            FleetRequest::originOf(FleetRequest::normalizedHost(BrenitSettings::sharedHost()));
        // A failed write leaves the shared key missing; the next rebuild tries again.
        (void)BrenitSettings::storeKey(account, value, origin);
    };
    return storage;
}

void adoptIfNeeded(const std::vector<WidgetSpec>& widgets, const Storage& storage)
{
    std::vector<const WidgetSpec*> fleet;
    for (const WidgetSpec& spec : widgets) {
        if (isFleetServerKind(spec.kind))
            fleet.push_back(&spec);
    }
    if (fleet.empty())
        return;

    const QString sharedHost = normalizedHost(storage.sharedHost());
    const std::optional<QString> storedKey = storage.key(QString::fromLatin1(sharedAccount));
    // A missing key and an empty one are treated alike from here on.
    const QString sharedKey = storedKey.value_or(QString());
    if (!sharedHost.isEmpty() && !sharedKey.isEmpty())
        return;

    const auto ownKey = [&](const WidgetSpec& spec) {
        // A widget's own key is filed under its id in upper case, without braces; another spelling
        // would name a different account.
        return storage.key(spec.id.toString(QUuid::WithoutBraces).toUpper()).value_or(QString());
    };
    for (const WidgetSpec* spec : fleet) {
        const QString host = spec->config && spec->config->brenit
                                 ? normalizedHost(spec->config->brenit->host)
                                 : QString();
        if (host.isEmpty())
            continue;
        // The widget must agree with what is shared already, so that the pair stays one
        // server's.
        if (!sharedHost.isEmpty() && host != sharedHost)
            continue;
        const QString key = ownKey(*spec);
        // A widget without a key of its own fails this test once a shared key exists. If only the
        // key is shared, a first widget with a host but no key is passed over, and a second whose
        // key matches supplies the host.
        if (!sharedKey.isEmpty() && key != sharedKey)
            continue;
        if (sharedHost.isEmpty())
            storage.setSharedHost(host);
        if (sharedKey.isEmpty() && !key.isEmpty())
            storage.setKey(key, QString::fromLatin1(sharedAccount));
        // The search ends at the first match even if it supplied no key, so a later widget cannot
        // complete the pair in this call.
        return;
    }
}

} // namespace BrenitCredentials

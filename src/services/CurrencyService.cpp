/*
 * Turns one time series reply into a quote per target currency. The config's base and targets and
 * a window ending at the clock's time form the request; the reply is keyed by day and then by
 * currency, and fetch turns it round into one list of points per currency, oldest first. The
 * overload without a clock passes in the system's.
 */
#include "CurrencyService.h"

#include "model/CurrencyCatalog.h"
#include "model/JsonCoder.h"
#include "services/Net.h"
#include "services/ServiceHosts.h"

#include <QStringList>
#include <QTimeZone>
#include <QUrlQuery>

#include <map>

namespace {

// The time series answer: a day text ("yyyy-MM-dd") to the rates of that day.
struct Response {
    QString base;
    std::map<QString, std::map<QString, double>> rates;

    template <class V> void codec(V& v)
    {
        v.field("base", base);
        v.field("rates", rates);
    }
};

// Days sent and read are UTC calendar days.
QString dayText(const QDateTime& instant)
{
    return instant.toUTC().date().toString(Qt::ISODate);
}

// Gives nothing for a key that is not a real day, and fetch then passes over that day instead of
// failing.
std::optional<QDateTime> dayStart(const QString& text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), QTimeZone::utc());
}

} // namespace

CurrencySnapshot CurrencyService::fetch(const CurrencyConfig& config)
{
    return fetch(config, [] { return QDateTime::currentDateTimeUtc(); });
}

CurrencySnapshot CurrencyService::fetch(const CurrencyConfig& config, const Clock& now)
{
    const QString base = config.effectiveBase();
    const std::vector<QString> targets = config.effectiveTargets();
    if (targets.empty())
        throw ServiceError::empty();

    // Both ends come from one reading of the clock, so they are exactly windowDays apart: an end
    // on 15 February gives a start on 1 January.
    const QDateTime end = now().toUTC();
    const QDateTime start = end.addDays(-windowDays);

    QUrl url = ServiceHosts::url(QStringLiteral("frankfurter"),
                                 QStringLiteral("https://api.frankfurter.dev"),
                                 QStringLiteral("/v1/%1..%2").arg(dayText(start), dayText(end)));
    QStringList symbols;
    for (const QString& code : targets)
        symbols << code;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("base"), base);
    query.addQueryItem(QStringLiteral("symbols"), symbols.join(QLatin1Char(',')));
    url.setQuery(query);
    if (!url.isValid())
        throw ServiceError::parse();

    const Response response = json::decodeBytes<Response>(Net::data(url));

    // The map is ordered by its keys, which for day texts is the order of time.
    std::vector<std::pair<QDateTime, const std::map<QString, double>*>> days;
    // The pairs point into response, which must stay alive and unchanged until the quotes are
    // built.
    for (const auto& [text, rates] : response.rates) {
        if (const auto date = dayStart(text))
            days.emplace_back(*date, &rates);
    }

    CurrencySnapshot snapshot;
    snapshot.base = base;
    for (const QString& code : targets) {
        CurrencyQuote quote;
        quote.code = code;
        // A day without this currency adds no point, so quotes can differ in length.
        for (const auto& [date, rates] : days) {
            if (const auto it = rates->find(code); it != rates->end())
                quote.points.push_back({date, it->second});
        }
        // A target without a single rate is left out, which also keeps back() below off an empty
        // list.
        if (quote.points.empty())
            continue;
        // The current rate is the latest day's, which holds because days is in ascending order.
        quote.rate = quote.points.back().rate;
        snapshot.quotes.push_back(std::move(quote));
    }
    if (snapshot.quotes.empty())
        throw ServiceError::empty();
    snapshot.updated = now();
    return snapshot;
}

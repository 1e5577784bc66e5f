/*
 * Turns typed text into candidate places with one request per search. The text is trimmed and
 * measured before anything is sent, requestUrl forms the address, and the decoded results become
 * matches in the reply's order. Nothing is kept between searches.
 */
#include "services/GeocodingService.h"

#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrlQuery>

namespace {

// User-perceived characters: one emoji or one accented letter counts once.
int characterCount(const QString& text)
{
    // The finder returns -1 once no boundary is left, so an empty text counts 0 and is refused by
    // search.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString detailText(const GeocodingService::Response::Result& result)
{
    QStringList parts;
    // Absent and empty parts are both passed over, so the separator stands only between two real
    // ones: without a region the detail is just "Germany".
    for (const auto& part : {result.admin1, result.country})
        if (part && !part->isEmpty())
            parts << *part;
    return parts.join(QStringLiteral(", "));
}

} // namespace

QUrl GeocodingService::requestUrl(const QString& name)
{
    QUrl url = ServiceHosts::url(QStringLiteral("openMeteoGeocoding"),
                                 QStringLiteral("https://geocoding-api.open-meteo.com"),
                                 QStringLiteral("/v1/search"));
    QUrlQuery query;
    // QUrlQuery leaves "+" alone, which servers read as a blank; the name must arrive as typed.
    QString value = name;
    // The percent sign has to go first, or the one in "%2B" would be escaped again. "50%+" becomes
    // "50%25+" here and "50%25%2B" after the next line.
    value.replace(QLatin1Char('%'), QLatin1String("%25"));
    value.replace(QLatin1Char('+'), QLatin1String("%2B"));
    query.addQueryItem(QStringLiteral("name"), value);
    query.addQueryItem(QStringLiteral("count"), QStringLiteral("6"));
    query.addQueryItem(QStringLiteral("language"), QStringLiteral("en"));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    url.setQuery(query);
    return url;
}

std::vector<GeocodingService::Match> GeocodingService::search(const QString& text)
{
    const QString name = text.trimmed();
    if (characterCount(name) < 2)
        throw ServiceError::empty();
    const QUrl url = requestUrl(name);
    if (!url.isValid() || url.host().isEmpty())
        throw ServiceError::parse();

    const auto response = json::decodeBytes<Response>(Net::data(url));
    // A reply without the list and one with an empty list both mean that nothing was found.
    if (!response.results || response.results->empty())
        throw ServiceError::empty();

    std::vector<Match> matches;
    matches.reserve(response.results->size());
    for (const auto& result : *response.results) {
        Match match;
        match.id = QUuid::createUuid();
        match.name = result.name;
        match.detail = detailText(result);
        match.place = Place{result.name, result.latitude, result.longitude};
        matches.push_back(std::move(match));
    }
    return matches;
}

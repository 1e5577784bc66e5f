/*
 * Fetches a sign's daily text over the network and joins it with moon and weekday notes computed
 * locally. fetch builds the request and hands the body to parse, which decodes it, rejects an
 * answer without text and fills the snapshot. parse does no networking, so it can be run on any
 * stored body.
 */
#include "HoroscopeService.h"

#include "model/JsonCoder.h"
#include "services/MoonService.h"
#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrlQuery>

#include <optional>

namespace {

// A text that may be missing or null; any other type fails the decoding.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key, json::Path& path)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // The key is on the path only while its value is decoded, so a failure can name the place.
    // When decodeString throws, the pop is skipped, which does no harm because parse gives up its
    // local path as well.
    path.push(key);
    QString text = json::decodeString(value, path);
    path.pop();
    return text;
}

} // namespace

HoroscopeService::PlanetaryDay HoroscopeService::planetaryDay(const QDateTime& date)
{
    // Qt counts Monday as 1 and Sunday as 7.
    switch (date.date().dayOfWeek()) {
    case 7:
        return {QStringLiteral("Sun"), QStringLiteral("Visibility, vitality, and play")};
    case 1:
        return {QStringLiteral("Moon"), QStringLiteral("Feelings, home, and intuition")};
    case 2:
        return {QStringLiteral("Mars"), QStringLiteral("Courage, action, and friction")};
    case 3:
        return {QStringLiteral("Mercury"), QStringLiteral("Words, plans, and trade")};
    case 4:
        return {QStringLiteral("Jupiter"), QStringLiteral("Expansion, luck, and meaning")};
    case 5:
        return {QStringLiteral("Venus"), QStringLiteral("Beauty, connection, and pleasure")};
    // Saturday, which Qt counts as 6. An invalid date reports 0 and ends up here too.
    default:
        return {QStringLiteral("Saturn"),
                QStringLiteral("Structure, patience, and responsibility")};
    }
}

QString HoroscopeService::localDateText(const QDateTime& date)
{
    // A fixed locale keeps the day and month names in English whatever the system language is.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date.date(), QStringLiteral("dddd, MMMM d"));
}

HoroscopeSnapshot HoroscopeService::parse(ZodiacSign sign, const QByteArray& body,
                                          const QDateTime& now)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    json::Path path;
    if (error.error != QJsonParseError::NoError)
        json::fail(path, error.errorString());
    // Valid JSON whose top level is an array becomes a null value here, so expectObject judges it
    // like any other wrong type.
    const QJsonObject root = json::expectObject(
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(), path);

    std::optional<QString> date;
    std::optional<QString> text;
    const QJsonValue data = root.value(QStringLiteral("data"));
    // A missing or null "data" is no decoding error: text stays unset and the check for an empty
    // text below reports it.
    if (!data.isUndefined() && !data.isNull()) {
        path.push(QStringLiteral("data"));
        const QJsonObject box = json::expectObject(data, path);
        date = optionalText(box, QStringLiteral("date"), path);
        // The results of "period" and "sign" are dropped. The calls remain as type checks: a
        // number in either one fails the whole answer.
        optionalText(box, QStringLiteral("period"), path);
        optionalText(box, QStringLiteral("sign"), path);
        text = optionalText(box, QStringLiteral("horoscope"), path);
        // The live service names the text "horoscope_data"; either key is read.
        const std::optional<QString> live =
            optionalText(box, QStringLiteral("horoscope_data"), path);
        // "horoscope" wins when both keys are present. The other key has been decoded by then, so
        // a wrong type there fails the answer even if it would not be used.
        if (!text)
            text = live;
        path.pop();
    }
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        throw ServiceError::empty();

    // The moon, the weekday, the fallback date and the time stamp all come from the same `now`, so
    // they cannot disagree around midnight.
    const MoonSnapshot moon = MoonService::snapshot(now);
    const PlanetaryDay planet = planetaryDay(now);
    HoroscopeSnapshot snapshot;
    snapshot.sign = sign;
    snapshot.dateText = date ? *date : localDateText(now);
    snapshot.text = trimmed;
    snapshot.moonPhase = moon.phase;
    snapshot.moonName = moon.phaseName;
    snapshot.moonIllumination = moon.illumination;
    snapshot.planetaryDay = planet.name;
    snapshot.planetaryTheme = planet.theme;
    snapshot.updated = now;
    return snapshot;
}

HoroscopeSnapshot HoroscopeService::fetch(ZodiacSign sign, const QDateTime& now)
{
    QUrl url = ServiceHosts::url(QString::fromLatin1(hostName), QString::fromLatin1(defaultBase),
                                 QStringLiteral("/api/v1/get-horoscope/daily"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("sign"), json::enumName(sign));
    url.setQuery(query);
    // Checked before any request goes out, so an unusable address surfaces as a ServiceError
    // rather than a transport error.
    if (!url.isValid())
        throw ServiceError::parse();
    // An answer is a paragraph of text; anything far larger is not one.
    Net::Session session = Net::session();
    session.maxBodyBytes = 256 * 1024;
    return parse(sign, Net::data(Net::Request(url), session), now);
}

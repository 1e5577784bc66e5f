/*
 * Fetches one random dog or cat photo and packs it with its texts into a snapshot. The public
 * fetch picks the branch; each branch asks its endpoint for JSON, passes the address it names
 * through webUrl, then downloads and re-encodes the photo through picture. Errors from the
 * endpoint or its answer leave as exceptions, while a failed photo download just leaves the image
 * empty. Both requests go through fetchCapped with a byte limit, and no state is kept between
 * calls.
 */
#include "AnimalOfDayService.h"

#include "model/JsonCoder.h"
#include "platform/ImageTools.h"
#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

const QString dot = QStringLiteral(" \u00b7 ");

// What the tile shows is at most about 1000 pixels; a photo larger than this is not one.
constexpr qint64 maxPictureBytes = 12 * 1024 * 1024;
// The JSON answers get a far smaller limit than the photo: 262144 bytes against 12582912.
constexpr qint64 maxAnswerBytes = 256 * 1024;

// The strings in codec are the JSON keys of the answer; message carries the photo's address.
struct DogResponse {
    QString message;
    QString status;

    template <class V> void codec(V& v)
    {
        v.field("message", message);
        v.field("status", status);
    }
};

// The limit is set on a session object local to the call, so each caller brings its own.
QByteArray fetchCapped(const QUrl& url, qint64 cap)
{
    Net::Session session = Net::session();
    session.maxBodyBytes = cap;
    return Net::data(Net::Request(url), session);
}

// A picture address the answer may name: only a web address is fetched or opened.
std::optional<QUrl> webUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

// The re-encoded picture, or nothing when it cannot be had: a missing photo never fails the
// widget.
std::optional<QByteArray> picture(const QUrl& url)
{
    // Download and re-encoding share one handler, so a network error, an oversized body or bytes
    // that are no image can all end as an empty result.
    try {
        return ImageTools::jpeg(fetchCapped(url, maxPictureBytes), 1000, 0.84);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

AnimalSnapshot fetchDog(const QDateTime& now)
{
    const QUrl endpoint = ServiceHosts::url(QString::fromLatin1(AnimalOfDayService::dogHost),
                                            QString::fromLatin1(AnimalOfDayService::dogDefault),
                                            QStringLiteral("/api/breeds/image/random"));
    // Errors from this request are not caught: without the address there is nothing to show,
    // unlike a failed photo further down.
    const auto response = json::decodeBytes<DogResponse>(fetchCapped(endpoint, maxAnswerBytes));
    const std::optional<QUrl> url = webUrl(response.message);
    if (!url)
        throw ServiceError::parse();

    AnimalSnapshot snapshot;
    snapshot.animal = AnimalKind::dog;
    snapshot.imageData = picture(*url);
    // The address is kept even when the download failed, so the tile can still open the photo.
    snapshot.imageURL = *url;
    snapshot.caption = QStringLiteral("Good dog of the moment");
    const QString host = AnimalOfDayService::dogHostName();
    // The answer has no field for the breed, so it is read from the photo's address. With one the
    // line reads "Border Terrier · dog.ceo", without one "dog.ceo · random breed".
    const std::optional<QString> breed = AnimalOfDayService::dogBreed(*url);
    snapshot.subtitle = breed ? *breed + dot + host : host + QStringLiteral(" \u00b7 random breed");
    snapshot.source = QStringLiteral("Dog CEO");
    snapshot.updated = now;
    return snapshot;
}

AnimalSnapshot fetchCat(const QDateTime& now)
{
    QUrl endpoint = ServiceHosts::url(QString::fromLatin1(AnimalOfDayService::catHost),
                                      QString::fromLatin1(AnimalOfDayService::catDefault),
                                      QStringLiteral("/v1/images/search"));
    // Asks for one photo that has breed data, which the subtitle is made from.
    endpoint.setQuery(QStringLiteral("has_breeds=1&limit=1"));
    const QByteArray body = fetchCapped(endpoint, maxAnswerBytes);

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // The path follows the place being decoded, and each push has its pop, so a failure can name
    // the spot, such as the name of breed 0 in result 0.
    json::Path path;
    if (error.error != QJsonParseError::NoError)
        json::fail(path, error.errorString());
    const QJsonArray results =
        json::expectArray(document.isArray() ? QJsonValue(document.array()) : QJsonValue(), path);
    // Every element must have the answer's shape, as a whole-array decoding would ask; only
    // the first is used, and a handful is all the endpoint ever sends.
    struct First {
        QString url;
        std::vector<QString> breeds;
    };
    std::optional<First> first;
    constexpr qsizetype maxElements = 50;
    // Elements past the fiftieth are not looked at, which bounds the work for a long array; the
    // breeds below have the same bound.
    for (qsizetype i = 0; i < std::min(results.size(), maxElements); ++i) {
        path.push(i);
        const QJsonObject object = json::expectObject(results.at(i), path);
        path.push(QStringLiteral("url"));
        const QString url = json::decodeString(object.value(QStringLiteral("url")), path);
        path.pop();
        std::vector<QString> names;
        const QJsonValue breeds = object.value(QStringLiteral("breeds"));
        // A missing or null list counts as no breeds. A list that is there must be an array of
        // objects, though a breed without a name is passed over.
        if (!breeds.isUndefined() && !breeds.isNull()) {
            path.push(QStringLiteral("breeds"));
            const QJsonArray list = json::expectArray(breeds, path);
            for (qsizetype b = 0; b < std::min(list.size(), maxElements); ++b) {
                path.push(b);
                const QJsonObject breed = json::expectObject(list.at(b), path);
                const QJsonValue name = breed.value(QStringLiteral("name"));
                if (!name.isUndefined() && !name.isNull()) {
                    path.push(QStringLiteral("name"));
                    names.push_back(json::decodeString(name, path));
                    path.pop();
                }
                path.pop();
            }
            path.pop();
        }
        path.pop();
        if (!first)
            first = First{url, std::move(names)};
    }
    // An empty array and an unusable address both end as the empty error, whereas the dog branch
    // reports a bad address as a parse error.
    const std::optional<QUrl> url = first ? webUrl(first->url) : std::nullopt;
    if (!url)
        throw ServiceError::empty();

    AnimalSnapshot snapshot;
    snapshot.animal = AnimalKind::cat;
    snapshot.imageData = picture(*url);
    snapshot.imageURL = *url;
    snapshot.caption = QStringLiteral("Good cat of the moment");
    snapshot.subtitle = QStringLiteral("The Cat API \u00b7 random cat");
    // The first name that is not blank wins: " " followed by "Bengal" gives "Bengal · The Cat
    // API". With no such name the general subtitle set above stays.
    for (const QString& name : first->breeds) {
        if (!name.trimmed().isEmpty()) {
            snapshot.subtitle = name + dot + QStringLiteral("The Cat API");
            break;
        }
    }
    snapshot.source = QStringLiteral("The Cat API");
    snapshot.updated = now;
    return snapshot;
}

} // namespace

// Uses the same key and default as the request in fetchDog, so the subtitle names the host that
// was asked; the default gives "dog.ceo".
QString AnimalOfDayService::dogHostName()
{
    return QUrl(
               ServiceHosts::baseUrl(QString::fromLatin1(dogHost), QString::fromLatin1(dogDefault)))
        .host();
}

std::optional<QString> AnimalOfDayService::dogBreed(const QUrl& url)
{
    // The path "/breeds/terrier-border/n1.jpg" splits into "", "breeds", "terrier-border" and
    // "n1.jpg", so at is 1 and the slug is component 2.
    const QStringList components = url.path().split(QLatin1Char('/'));
    const qsizetype at = components.indexOf(QStringLiteral("breeds"));
    if (at < 0 || at + 1 >= components.size() || components.at(at + 1).isEmpty())
        return std::nullopt;
    QStringList pieces = components.at(at + 1).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // A slug of nothing but hyphens leaves no pieces.
    if (pieces.isEmpty())
        return std::nullopt;
    // The slug puts the main breed first and English puts it last, so "terrier-border" becomes
    // "Border Terrier". A single piece such as "beagle" just gets its capital.
    std::reverse(pieces.begin(), pieces.end());
    for (QString& piece : pieces)
        piece = piece.left(1).toUpper() + piece.mid(1).toLower();
    return pieces.join(QLatin1Char(' '));
}

AnimalSnapshot AnimalOfDayService::fetch(AnimalChoice choice, const Random& random,
                                         const QDateTime& now)
{
    // The two fixed choices return from the switch without drawing random bits; surprise goes on
    // below.
    switch (choice) {
    case AnimalChoice::dog:
        return fetchDog(now);
    case AnimalChoice::cat:
        return fetchCat(now);
    case AnimalChoice::surprise:
        break;
    }
    const quint64 bits = random ? random() : QRandomGenerator::system()->generate64();
    // Bit 17 alone decides, 1 for a cat and 0 for a dog: a generator returning 0x20000 gives a
    // cat, 0x1FFFF a dog.
    return (bits >> 17) & 1 ? fetchCat(now) : fetchDog(now);
}

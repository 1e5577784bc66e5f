/*
 * Fetches one painting, chosen by the date, and turns the museum's answer into a snapshot. The
 * date becomes an offset into the collection, the offset a request for a single entry, and
 * choose() reads that entry into texts and an image address. The picture is loaded last, by a
 * second request, once the listing has been understood.
 */
#include "ArtOfDayService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QUrlQuery>

namespace {

// The codec templates tie each member to its JSON name. The optional members are those choose()
// can do without.
struct Artwork {
    struct Images {
        struct Web {
            QString url;

            template <class V> void codec(V& v) { v.field("url", url); }
        };
        std::optional<Web> web;

        template <class V> void codec(V& v) { v.field("web", web); }
    };
    struct Creator {
        std::optional<QString> description;

        template <class V> void codec(V& v) { v.field("description", description); }
    };

    qint64 id = 0;
    QString title;
    std::optional<QString> url;
    std::optional<Images> images;
    std::optional<std::vector<Creator>> creators;
    std::optional<QString> creationDate;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("title", title);
        v.field("url", url);
        v.field("images", images);
        v.field("creators", creators);
        v.field("creation_date", creationDate);
    }
};

struct Response {
    std::vector<Artwork> data;

    template <class V> void codec(V& v) { v.field("data", data); }
};

} // namespace

// The year plays no part, so a given ordinal has the same offset each year. Day 60 gives 3180 mod
// 3000 = 180. As 53 and 3000 share no factor, no two days of a year collide; an invalid date
// counts as day 1.
qint64 ArtOfDayService::dayOffset(const QDate& day)
{
    const qint64 ordinal = day.isValid() ? day.dayOfYear() : 1;
    return ordinal * 53 % 3000;
}

QUrl ArtOfDayService::requestUrl(qint64 offset)
{
    QUrl url = ServiceHosts::url(QStringLiteral("clevelandArt"),
                                 QStringLiteral("https://openaccess-api.clevelandart.org"),
                                 QStringLiteral("/api/artworks/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("cc0"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("has_image"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("Painting"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("skip"), QString::number(offset));
    url.setQuery(query);
    return url;
}

// Needs no network, only the body. The image address is returned beside the snapshot, as the
// picture itself is still to be loaded.
ArtOfDayService::Choice ArtOfDayService::choose(const QByteArray& body)
{
    const Response response = json::decodeBytes<Response>(body);
    if (response.data.empty())
        throw ServiceError::empty();
    const Artwork& art = response.data.front();

    Choice choice;
    ArtOfDaySnapshot& s = choice.art;
    s.title = art.title;
    s.artist = QString::fromUtf8(ArtOfDaySnapshot::unknownArtist);
    // The unknown artist set above stays unless the first creator exists and has a description,
    // which holds the name shown.
    if (art.creators && !art.creators->empty() && art.creators->front().description)
        s.artist = *art.creators->front().description;
    s.date = art.creationDate.value_or(QString());
    s.credit = QString::fromUtf8(ArtOfDaySnapshot::sourceCredit);
    if (art.url)
        s.link = SkyFeed::feedUrl(*art.url);
    if (art.images && art.images->web)
        choice.image = SkyFeed::feedUrl(art.images->web->url);
    return choice;
}

ArtOfDaySnapshot ArtOfDayService::fetch(const SkyFeed::Clock& clock, const QTimeZone& zone)
{
    // The date is taken in the user's zone: 23:30 UTC on 1 March is already 2 March one hour
    // further east, which moves the offset on by 53.
    const QUrl url = requestUrl(dayOffset(SkyFeed::now(clock).toTimeZone(zone).date()));
    if (!url.isValid())
        throw ServiceError::parse();
    Choice choice = choose(SkyFeed::document(url));
    if (choice.image)
        choice.art.image = SkyFeed::picture(*choice.image, maxPixel, quality);
    choice.art.updated = SkyFeed::now(clock);
    return choice.art;
}

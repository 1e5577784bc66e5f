/*
 * Loads the launch schedule, picks one launch from it and turns that into the snapshot the tile
 * shows. fetch reads the clock once and gives the same time to requestUrl and choose, so the query
 * and the local selection share one cutoff. choose decodes the body into the private structs
 * below, looks for a launch in passes of falling preference and copies the winner's fields. It
 * loads nothing itself: it hands back the picture's address, and fetch then loads the picture for
 * that launch alone.
 */
#include "LaunchService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QUrlQuery>

namespace {

struct Named {
    QString name;

    template <class V> void codec(V& v) { v.field("name", name); }
};

// The part of a schedule entry that is read. Members that are optional here are skipped or given a
// fallback in choose, so a launch with gaps can still be shown.
struct Launch {
    struct Rocket {
        struct Configuration {
            std::optional<QString> fullName;

            template <class V> void codec(V& v) { v.field("full_name", fullName); }
        };
        std::optional<Configuration> configuration;

        template <class V> void codec(V& v) { v.field("configuration", configuration); }
    };
    struct Pad {
        QString name;
        std::optional<Named> location;

        template <class V> void codec(V& v)
        {
            v.field("name", name);
            v.field("location", location);
        }
    };
    struct Mission {
        std::optional<QString> description;

        template <class V> void codec(V& v) { v.field("description", description); }
    };
    struct Video {
        std::optional<QString> url;

        template <class V> void codec(V& v) { v.field("url", url); }
    };

    QString name;
    std::optional<QString> net;
    std::optional<Named> status;
    std::optional<Named> provider;
    std::optional<Rocket> rocket;
    std::optional<Pad> pad;
    std::optional<Mission> mission;
    std::optional<QString> image;
    std::optional<std::vector<Video>> videos;

    // The keys are the schedule's and need not match the members: provider is read from
    // "launch_service_provider" and videos from "vidURLs".
    template <class V> void codec(V& v)
    {
        v.field("name", name);
        v.field("net", net);
        v.field("status", status);
        v.field("launch_service_provider", provider);
        v.field("rocket", rocket);
        v.field("pad", pad);
        v.field("mission", mission);
        v.field("image", image);
        v.field("vidURLs", videos);
    }

    // A launch without a status gives an empty name, which isFinished does not match, so it counts
    // as unfinished.
    QString statusName() const { return status ? status->name : QString(); }
    // Empty both without a net text and when isoDate gets no time from it.
    std::optional<QDateTime> time() const { return net ? SkyFeed::isoDate(*net) : std::nullopt; }
};

struct Response {
    std::vector<Launch> results;

    template <class V> void codec(V& v) { v.field("results", results); }
};

// The entry with the earliest time among those the filter keeps; the first on equal times.
template <class Keep>
const Launch* earliest(const std::vector<Launch>& launches, const QDateTime& since, Keep keep)
{
    // The result points into the caller's vector, which must outlive it; null when nothing
    // qualifies.
    const Launch* best = nullptr;
    std::optional<QDateTime> bestTime;
    for (const Launch& launch : launches) {
        const auto time = launch.time();
        // A time exactly at the cutoff still counts; a launch without a time never does.
        if (!time || *time < since || !keep(launch))
            continue;
        if (!bestTime || *time < *bestTime) {
            best = &launch;
            bestTime = time;
        }
    }
    return best;
}

} // namespace

bool LaunchService::isFinished(const QString& status)
{
    // Whole texts are compared, case included. Any other status, an empty one too, means the
    // launch is still to come.
    return status == QLatin1String("Launch Successful") ||
           status == QLatin1String("Launch Failure") ||
           status == QLatin1String("Partial Failure") ||
           status == QLatin1String("Prelaunch Failure");
}

QUrl LaunchService::requestUrl(const QDateTime& now)
{
    QUrl url = ServiceHosts::url(QStringLiteral("launchLibrary"),
                                 QStringLiteral("https://ll.thespacedevs.com"),
                                 QStringLiteral("/2.2.0/launch/upcoming/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("10"));
    query.addQueryItem(QStringLiteral("mode"), QStringLiteral("detailed"));
    // With 30 seconds of slack, a request at 12:00:00 asks for launches from 11:59:30 on.
    query.addQueryItem(QStringLiteral("net__gte"), SkyFeed::isoText(now.addSecs(-slackSeconds)));
    url.setQuery(query);
    return url;
}

LaunchService::Choice LaunchService::choose(const QByteArray& body, const QDateTime& now)
{
    const Response response = json::decodeBytes<Response>(body);
    // The cutoff of requestUrl is applied again, so the choice does not depend on the answer
    // having been filtered.
    const QDateTime since = now.addSecs(-slackSeconds);
    const auto unfinished = [](const Launch& l) { return !isFinished(l.statusName()); };

    // An unfinished launch at 12:05 wins here over a finished one at 12:00; the next pass accepts
    // finished ones too.
    const Launch* chosen = earliest(response.results, since, unfinished);
    if (!chosen)
        chosen = earliest(response.results, since, [](const Launch&) { return true; });
    // With no usable time in range, the first unfinished launch that has no net at all is taken,
    // in the order of the answer. Both loops stop at once when an earlier pass has chosen.
    for (const Launch& l : response.results) {
        if (chosen)
            break;
        if (!l.net && unfinished(l))
            chosen = &l;
    }
    // The last resort is any unfinished launch, even one before the cutoff or with a net that
    // could not be read.
    for (const Launch& l : response.results) {
        if (chosen)
            break;
        if (unfinished(l))
            chosen = &l;
    }
    if (!chosen)
        throw ServiceError::empty();

    // A reference into response, so everything needed is copied out before the function returns.
    const Launch& l = *chosen;
    Choice choice;
    LaunchSnapshot& s = choice.launch;
    s.name = l.name;
    s.provider = l.provider ? l.provider->name : QString::fromUtf8(LaunchSnapshot::unknownProvider);
    if (l.rocket && l.rocket->configuration && l.rocket->configuration->fullName)
        s.rocket = *l.rocket->configuration->fullName;
    if (l.pad) {
        s.pad = l.pad->name;
        if (l.pad->location)
            s.location = l.pad->location->name;
    }
    s.net = l.time();
    s.status = l.status ? l.status->name : QString::fromUtf8(LaunchSnapshot::scheduledStatus);
    if (l.mission)
        s.mission = l.mission->description;
    if (l.videos) {
        for (const Launch::Video& video : *l.videos) {
            // The first address that feedUrl accepts wins; videos without one are passed over.
            if (const auto url = video.url ? SkyFeed::feedUrl(*video.url) : std::nullopt) {
                s.webcast = url;
                break;
            }
        }
    }
    if (l.image)
        choice.picture = SkyFeed::feedUrl(*l.image);
    return choice;
}

LaunchSnapshot LaunchService::fetch(const SkyFeed::Clock& clock)
{
    const QDateTime now = SkyFeed::now(clock);
    const QUrl url = requestUrl(now);
    if (!url.isValid())
        throw ServiceError::parse();
    Choice choice = choose(SkyFeed::document(url), now);
    if (choice.picture)
        choice.launch.patch = SkyFeed::picture(*choice.picture, maxPixel, quality);
    // The clock is read again, so the stamp tells when loading ended, not when it began.
    choice.launch.updated = SkyFeed::now(clock);
    return choice.launch;
}

/*
 * Turns the EPIC image list into an Earth snapshot. fetch downloads the list, choose picks the
 * newest entry and builds its archive path, and only then is the picture itself requested. The
 * list, the archive and the link use the same service key and default host.
 */
#include "EarthService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QTimeZone>

namespace {

struct Epic {
    QString image;
    QString date;
    std::optional<QString> caption;

    template <class V> void codec(V& v)
    {
        v.field("image", image);
        v.field("date", date);
        v.field("caption", caption);
    }
};

const QString epicService = QStringLiteral("nasaEpic");
const QString epicDefault = QStringLiteral("https://epic.gsfc.nasa.gov");

} // namespace

QUrl EarthService::listUrl()
{
    return ServiceHosts::url(epicService, epicDefault, QStringLiteral("/api/natural"));
}

std::optional<QDateTime> EarthService::takenAt(const QString& text)
{
    // The length is tested first, since at(10) needs that many characters. "2024-05-10 12:34:56"
    // has 19, with the space at index 10.
    if (text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return std::nullopt;
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, QTimeZone::utc());
}

// The list need not be sorted. An unreadable date counts as the year 1, so it loses to a readable
// later one; the strict comparison keeps the first of equal dates. If no date can be read, entry 0
// remains chosen and the check after the loop throws.
EarthService::Choice EarthService::choose(const QByteArray& listBody)
{
    const auto entries = json::decodeBytes<std::vector<Epic>>(listBody);
    if (entries.empty())
        throw ServiceError::empty();
    const QDateTime distantPast(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    std::size_t chosen = 0;
    QDateTime chosenDate = takenAt(entries[0].date).value_or(distantPast);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const QDateTime date = takenAt(entries[i].date).value_or(distantPast);
        if (chosenDate < date) {
            chosen = i;
            chosenDate = date;
        }
    }
    const Epic& entry = entries[chosen];
    const auto date = takenAt(entry.date);
    if (!date)
        throw ServiceError::empty();
    // The path is cut from the text, not the parsed date, which keeps the leading zeros:
    // "2024-05-10" gives 2024/05/10.
    const QStringList parts = entry.date.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        throw ServiceError::parse();

    Choice choice;
    choice.image = entry.image;
    choice.date = *date;
    choice.caption = entry.caption.value_or(QString::fromUtf8(EarthSnapshot::defaultCaption));
    // Percent-encoding turns a slash in the image name into %2F, so the name stays one path
    // segment.
    choice.archivePath = QStringLiteral("/archive/natural/") + parts[0] + QLatin1Char('/') +
                         parts[1] + QLatin1Char('/') + parts[2] + QStringLiteral("/jpg/") +
                         QString::fromUtf8(QUrl::toPercentEncoding(entry.image)) +
                         QStringLiteral(".jpg");
    return choice;
}

EarthSnapshot EarthService::fetch(const SkyFeed::Clock& clock)
{
    const Choice choice = choose(SkyFeed::document(listUrl()));

    EarthSnapshot s;
    const QUrl picture = ServiceHosts::url(epicService, epicDefault, choice.archivePath);
    // An invalid address skips the download but still yields a snapshot with date, caption and
    // link.
    if (picture.isValid())
        s.image = SkyFeed::picture(picture, maxPixel, quality);
    s.date = choice.date;
    s.credit = QString::fromUtf8(EarthSnapshot::sourceCredit);
    s.caption = choice.caption;
    s.link = ServiceHosts::url(epicService, epicDefault, QStringLiteral("/"));
    // Read after the downloads, so the time marks when the snapshot was completed.
    s.updated = SkyFeed::now(clock);
    return s;
}

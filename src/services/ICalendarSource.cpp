/*
 * Finds the user's calendar files and turns them into a list of names or a list of occurrences.
 * Both start from calendarsAt, which sets the order, leaves out calendars that are turned off or
 * have no files, and pairs the rest with the names they may go by. The name list reads no further
 * than a file's head; the occurrence list adds the subscribed files and hands each file's bytes to
 * parse, which appends to one shared vector. Nothing is kept between calls.
 */
#include "ICalendarSource.h"

#include "platform/MallocTuning.h"
#include "services/ICalendarSourceDetail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace ICalendarDetail;

namespace {

std::optional<QString> firstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The cap bounds the read when the file has no line end. A blank first line counts as no name,
    // so the caller falls back to another.
    const QString text = QString::fromUtf8(f.readLine(4096)).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

struct EvolutionSource {
    std::optional<QString> name;
    bool enabled = true;
};

// What Evolution's description of a calendar says: its DisplayName and whether the user turned
// it off (Enabled=false), both in the [Data Source] group. The built-in "system" folder is
// described by "system-calendar".
EvolutionSource evolutionSource(const QString& sources, const QString& folder)
{
    const QStringList candidates = folder == QLatin1String("system")
                                       ? QStringList{QStringLiteral("system-calendar"), folder}
                                       : QStringList{folder};
    // The first description that opens decides, even if it gives no name; "system.source" is tried
    // only when "system-calendar.source" cannot be opened. With neither, the calendar counts as
    // enabled and unnamed.
    for (const QString& candidate : candidates) {
        QFile f(sources + QLatin1Char('/') + candidate + QStringLiteral(".source"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        EvolutionSource source;
        bool inGroup = false;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                // Any other group header switches matching off again, so the same keys in other
                // groups are ignored.
                inGroup = line == QLatin1String("[Data Source]");
                continue;
            }
            if (!inGroup)
                continue;
            if (line.startsWith(QLatin1String("DisplayName="))) {
                const QString name = line.mid(12).trimmed();
                if (!name.isEmpty())
                    source.name = name;
            } else if (line.startsWith(QLatin1String("Enabled="))) {
                // Only the exact lower-case "false" turns a calendar off; a missing key or any
                // other value leaves it on.
                source.enabled = line.mid(8).trimmed() != QLatin1String("false");
            }
        }
        return source;
    }
    return {};
}

struct CalendarFiles {
    QStringList paths;
    // A name kept beside the calendar's files; when absent, the file's own X-WR-CALNAME is looked
    // for before fallbackName is used.
    std::optional<QString> description;
    QString fallbackName;
    QString location; // the calendar's file or folder
};

QStringList sortedEntries(const QString& folder, QDir::Filters filters,
                          const QStringList& patterns = {})
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList names = dir.entryList(patterns, filters, QDir::Name);
    for (QString& n : names)
        n = dir.filePath(n);
    return names;
}

std::vector<CalendarFiles> calendarsAt(const CalendarLocations& locations)
{
    std::vector<CalendarFiles> calendars;
    const QStringList ics = {QStringLiteral("*.ics")};

    // QDir takes an empty path for the current directory, so a location that is not set must be
    // passed over here, not left to sortedEntries.
    if (!locations.evolutionCalendars.isEmpty()) {
        for (const QString& folder :
             sortedEntries(locations.evolutionCalendars, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString file = folder + QStringLiteral("/calendar.ics");
            if (!QFileInfo(file).isFile())
                continue;
            // The folder's name is the key to its description: folder "abc" is described by
            // "abc.source". It is also the name shown when nothing better is found.
            const QString id = QFileInfo(folder).fileName();
            const EvolutionSource source = evolutionSource(locations.evolutionSources, id);
            if (source.enabled)
                calendars.push_back({{file}, source.name, id, folder});
        }
    }
    if (!locations.vdir.isEmpty()) {
        for (const QString& folder :
             sortedEntries(locations.vdir, QDir::Dirs | QDir::NoDotAndDotDot)) {
            CalendarFiles c{sortedEntries(folder, QDir::Files, ics),
                            firstLine(folder + QStringLiteral("/displayname")),
                            QFileInfo(folder).fileName(), folder};
            if (!c.paths.isEmpty())
                calendars.push_back(std::move(c));
        }
    }
    if (!locations.dataFolder.isEmpty()) {
        // completeBaseName drops only the last suffix: "work.team.ics" falls back to "work.team".
        for (const QString& file : sortedEntries(locations.dataFolder, QDir::Files, ics))
            calendars.push_back({{file}, std::nullopt, QFileInfo(file).completeBaseName(), file});
    }
    return calendars;
}

} // namespace

std::optional<QString> ICalendarSource::nameInFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The calendar's own properties come before its first component; a name further in is
    // not looked for.
    const QByteArray head = unfolded(f.read(64 * 1024));
    for (const QByteArray& raw : head.split('\n')) {
        const QByteArray line = raw.trimmed();
        // The file's own BEGIN:VCALENDAR must pass; the first BEGIN of anything else ends the
        // search.
        if (line.startsWith("BEGIN:") && !line.startsWith("BEGIN:VCALENDAR"))
            break;
        if (!line.toUpper().startsWith("X-WR-CALNAME"))
            continue;
        const qsizetype colon = line.indexOf(':');
        // The name of the property is 12 characters long, so this is what stands between it and
        // the colon. "X-WR-CALNAME;VALUE=TEXT:Work" has its colon at 23 and leaves ";VALUE=TEXT",
        // which is accepted; "X-WR-CALNAMES:Work" leaves "S" and is passed over.
        const QByteArray rest = line.mid(12, colon < 0 ? 0 : colon - 12);
        if (colon < 0 || !(rest.isEmpty() || rest.startsWith(';')))
            continue;
        QString name = QString::fromUtf8(line.mid(colon + 1));
        name.replace(QLatin1String("\\,"), QLatin1String(","))
            .replace(QLatin1String("\\;"), QLatin1String(";"))
            .replace(QLatin1String("\\n"), QLatin1String(" "))
            .replace(QLatin1String("\\N"), QLatin1String(" "))
            .replace(QLatin1String("\\\\"), QLatin1String("\\"));
        // Runs of white space become one space, so "Team\nWork" reads "Team Work". A name left
        // empty does not end the search; a later line may still give one.
        name = name.simplified();
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

std::vector<FoundCalendar> ICalendarSource::calendars(const CalendarLocations& locations)
{
    std::vector<FoundCalendar> out;
    for (const CalendarFiles& calendar : calendarsAt(locations)) {
        std::optional<QString> name = calendar.description;
        // Only a calendar of a single file is asked for its own name; with one file per event, no
        // file speaks for the whole folder.
        if (!name && calendar.paths.size() == 1)
            name = nameInFile(calendar.paths.front());
        out.push_back({name.value_or(calendar.fallbackName), calendar.location});
    }
    return out;
}

std::vector<CalendarOccurrence> ICalendarSource::occurrences(const CalendarLocations& locations,
                                                             const Query& query,
                                                             QStringList* skipped)
{
    std::vector<CalendarOccurrence> out;
    qint64 largest = 0;
    std::vector<CalendarFiles> all = calendarsAt(locations);
    // Subscriptions are added here and not in calendarsAt, which keeps them out of calendars() and
    // puts their occurrences last.
    if (!locations.subscriptions.isEmpty()) {
        for (const QString& file :
             sortedEntries(locations.subscriptions, QDir::Files, {QStringLiteral("*.ics")}))
            all.push_back({{file}, std::nullopt, QStringLiteral("Subscribed calendar"), file});
    }
    for (const CalendarFiles& calendar : all) {
        for (const QString& path : calendar.paths) {
            QFile f(path);
            // A file that cannot be opened is passed over without a note in `skipped`.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // One byte past the limit is enough to know the file is too large.
            QByteArray ics = f.read(maxFileBytes + 1);
            // The size must be taken before parse, since the bytes are moved into it.
            largest = std::max(largest, qint64(ics.size()));
            QString name;
            // A partly read file keeps the occurrences it gave and is noted all the same; parse
            // fills in `name` for that note.
            if (parse(std::move(ics), calendar.description, calendar.fallbackName, query, out,
                      name) != Reading::whole)
                noteSkipped(skipped, name);
        }
    }
    // libical's trees of the files are gone; a large one leaves the heaps full of free blocks.
    MallocTuning::releaseAfter(largest);
    return out;
}

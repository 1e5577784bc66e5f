#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <vector>

// Where the user's iCalendar data is kept on this machine.
struct CalendarLocations {
    // Evolution's local calendars: one folder per calendar, each holding "calendar.ics".
    QString evolutionCalendars;
    // Evolution's source descriptions ("<folder>.source"), which hold the calendars' names.
    QString evolutionSources;
    // A vdir tree as calendar sync tools keep it: one folder per calendar, one ".ics" file per
    // event, the calendar's name in a "displayname" file.
    QString vdir;
    // Calendar files the user puts in the data folder, one calendar per ".ics" file.
    QString dataFolder;
    // The cached copies of the calendars the user subscribed to, one per ".ics" file.
    QString subscriptions;
};

// A calendar found on this computer, for the user to see what access means.
struct FoundCalendar {
    QString name;
    QString path; // its file or folder
    bool operator==(const FoundCalendar&) const = default;
};

// One occurrence of an event, with recurrences expanded.
struct CalendarOccurrence {
    std::optional<QString> id; // none when the event has no UID
    std::optional<QString> title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    std::optional<QString> location;
    std::optional<QString> calendarName;
    bool cancelled = false;      // STATUS:CANCELLED
    bool declinedByUser = false; // the user's own attendee entry says PARTSTAT=DECLINED
};

// Reads iCalendar files with libical. Blocking; holds no state.
class ICalendarSource {
public:
    ICalendarSource() = delete;

    struct Query {
        QDateTime start; // occurrences that overlap [start, end) are returned
        QDateTime end;
        QTimeZone zone;            // for floating times and all-day dates
        QStringList userAddresses; // the user's e-mail addresses, to find their attendee entry
    };

    // Every occurrence in the window from all calendars at the locations, in the order the
    // calendars are kept: Evolution's, then the vdir's, then the data folder's, each sorted by
    // folder or file name; within a file, events in file order and each event's occurrences
    // in time order. Unreadable files are skipped. A file larger than 16 MB, or whose rules
    // and zones would take more work than any real calendar needs, is skipped whole; one with
    // an event that cannot be read, whose rule or zone costs too much, or whose zone the file
    // defines in a way that cannot stand (and names no zone of the system's) loses that
    // event. Either way its calendar's name goes to `skipped`.
    static std::vector<CalendarOccurrence> occurrences(const CalendarLocations& locations,
                                                       const Query& query,
                                                       QStringList* skipped = nullptr);

    // The calendars kept on this computer (Evolution's, the vdir's and the data folder's, in
    // that order; subscriptions are not among them). Reads only names: a folder's own
    // description, else the name the calendar gives itself, else the folder's or file's name.
    static std::vector<FoundCalendar> calendars(const CalendarLocations& locations);

    // The name an iCalendar file gives itself (X-WR-CALNAME), read from its first lines only.
    static std::optional<QString> nameInFile(const QString& path);

    // The occurrences of the events of one iCalendar text; the calendar's name is the one the
    // text gives itself (X-WR-CALNAME), else fallbackName.
    static std::vector<CalendarOccurrence> occurrences(const QByteArray& ics,
                                                       const std::optional<QString>& fallbackName,
                                                       const Query& query,
                                                       QStringList* skipped = nullptr);
};

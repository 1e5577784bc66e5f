#pragma once

#include "model/CalendarTypes.h"
#include "services/ICalendarSource.h"

#include <QDateTime>
#include <QLatin1StringView>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

// The user's upcoming events for the calendar widget, read from the iCalendar data on this
// machine (Evolution's local calendars, a vdir tree kept by a calendar sync tool, and the
// "Calendars" folder in the data folder) and the calendars the user subscribed to (fetched
// again when their copy is old), once the user has let Vantobel read it. Blocking;
// holds no state between calls besides the user's answer, kept in the user defaults.
class CalendarService {
public:
    CalendarService() = delete;

    // User-defaults keys.
    // "authorized" or "denied"; anything else means the user has not answered yet.
    static constexpr QLatin1StringView accessKey{"PlaxaCalendarAccess"};
    // The vdir tree; "~" stands for the home folder. Default "~/.calendars".
    static constexpr QLatin1StringView vdirFolderKey{"PlaxaCalendarVdirFolder"};
    // The user's own e-mail addresses (a list of texts, or one text of comma-separated
    // addresses), to recognise their answer to invitations.
    static constexpr QLatin1StringView userAddressesKey{"PlaxaCalendarUserAddresses"};

    enum class AuthorizationStatus { notDetermined, denied, authorized };

    // What one snapshot reads besides the user's answer.
    struct Context {
        QDateTime now;
        QTimeZone zone; // the user's zone: floating times, all-day dates, the window's days
        CalendarLocations locations;
        QStringList userAddresses;

        // The clock, the system's zone, the user's folders and settings.
        static Context current();
    };

    // At most `limit` events overlapping the next `days` days, earliest first; cancelled and
    // declined events left out. Never throws: without the user's consent the access state says
    // why and the list is empty.
    static CalendarSnapshot snapshot(int days, int limit);
    static CalendarSnapshot snapshot(int days, int limit, const Context& context);

    // Asks the user, through the installed prompt, whether Vantobel may read their calendars,
    // when they have not answered yet, and remembers the answer. Returns whether access is
    // granted. Blocks until the prompt answers; one prompt at a time. Without a prompt, or
    // when the prompt is dismissed without an answer, nothing changes.
    static bool requestAccess();

    // The question put to the user: true to allow, false to refuse, none when dismissed. It
    // runs on the thread that calls requestAccess() and must block until answered; the UI layer
    // installs one that shows its dialog on the main thread.
    using AccessPrompt = std::function<std::optional<bool>()>;
    static void setAccessPrompt(AccessPrompt prompt);

    // Where the copies of subscribed calendars are cached.
    static QString subscriptionFolder();

    static AuthorizationStatus authorizationStatus();
    // For the settings window (and tests): notDetermined forgets the answer.
    static void setAuthorizationStatus(AuthorizationStatus status);
};

/*
 * Builds the list of coming events from calendar sources, behind a permission kept in the user
 * defaults. snapshot checks that permission, refreshes the subscriptions, reads the occurrences of
 * a time window, then filters, sorts and cuts them before turning them into events. Folders, time
 * zone, present time and the user's addresses come in through a Context, so that one call works
 * with one set of them throughout. requestAccess settles an open permission through a prompt,
 * which has to be installed beforehand.
 */
#include "CalendarService.h"

#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "services/CalendarSubscriptions.h"
#include "services/ServiceError.h"

#include <QDir>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

// Held only while the prompt is copied or replaced, not while it runs, so a question left open
// does not block setAccessPrompt.
QMutex promptLock; // guards the installed prompt
CalendarService::AccessPrompt installedPrompt;
// Held through the whole of requestAccess, so a second caller waits and then finds the first one's
// answer stored. The mutex is not recursive: a prompt must not call requestAccess itself.
QMutex requestLock; // one question at a time

QString expandHome(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // "~/work" keeps its slash through mid(1) and lands under the home folder; "~other/work" is
    // left as it is.
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QStringList addressesFrom(const UserDefaults& defaults)
{
    const QJsonValue value = defaults.value(CalendarService::userAddressesKey);
    QStringList raw;
    // The setting may be an array, whose non-text items are dropped, or one text with commas: "a,
    // ,b" gives "a" and "b".
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            if (v.isString())
                raw.append(v.toString());
        }
    } else if (value.isString()) {
        raw = value.toString().split(QLatin1Char(','));
    }
    QStringList out;
    for (const QString& address : raw) {
        if (!address.trimmed().isEmpty())
            out.append(address.trimmed());
    }
    return out;
}

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

CalendarService::Context CalendarService::Context::current()
{
    const UserDefaults defaults = UserDefaults::standard();
    Context c;
    c.zone = QTimeZone::systemTimeZone();
    c.now = QDateTime::currentDateTime().toTimeZone(c.zone);
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    c.locations.evolutionCalendars = dataHome + QStringLiteral("/evolution/calendar");
    c.locations.evolutionSources = configHome + QStringLiteral("/evolution/sources");
    const auto vdir = defaults.stringValue(vdirFolderKey);
    // A setting of nothing but spaces counts as unset.
    c.locations.vdir = vdir && !vdir->trimmed().isEmpty()
                           ? expandHome(vdir->trimmed())
                           : QDir::homePath() + QStringLiteral("/.calendars");
    c.locations.dataFolder = AppPaths::applicationSupportDirectory() + QStringLiteral("/Calendars");
    c.locations.subscriptions = subscriptionFolder();
    c.userAddresses = addressesFrom(defaults);
    return c;
}

QString CalendarService::subscriptionFolder()
{
    return AppPaths::applicationSupportDirectory() + QStringLiteral("/Calendar Subscriptions");
}

CalendarSnapshot CalendarService::snapshot(int days, int limit)
{
    return snapshot(days, limit, Context::current());
}

CalendarSnapshot CalendarService::snapshot(int days, int limit, const Context& context)
{
    CalendarSnapshot s;
    s.updated = context.now;
    switch (authorizationStatus()) {
    case AuthorizationStatus::notDetermined:
        s.access = CalendarSnapshot::Access::needsPermission;
        return s;
    case AuthorizationStatus::denied:
        s.access = CalendarSnapshot::Access::denied;
        return s;
    case AuthorizationStatus::authorized:
        s.access = CalendarSnapshot::Access::authorized;
        break;
    }
    // Comes before the sources are read, so that refreshed subscriptions can count in this
    // snapshot. An empty folder name leaves the step out.
    if (!context.locations.subscriptions.isEmpty())
        CalendarSubscriptions::refreshStale(context.locations.subscriptions, context.now);

    // The window ends the same time of day `days` days on, daylight-saving changes followed.
    const QDateTime now = context.now.toTimeZone(context.zone);
    // One day from 10:00 ends at 10:00, even if a clock change makes that 23 hours.
    QDateTime end = now.addDays(days);
    if (!end.isValid())
        end = now.addSecs(qint64(days) * 86400);

    QStringList skipped;
    std::vector<CalendarOccurrence> found = ICalendarSource::occurrences(
        context.locations, {now, end, context.zone, context.userAddresses}, &skipped);
    // Skipped calendars are an error only when nothing at all was found; otherwise their names go
    // along with the events. This is tested before the filter below, so finding only cancelled
    // events gives an empty list and no error.
    if (found.empty() && !skipped.isEmpty()) {
        throw ServiceError::message(
            QStringLiteral("The calendar “%1” is too large or too complex to read.")
                .arg(skipped.first()));
    }
    if (!skipped.isEmpty())
        s.skippedCalendars = std::vector<QString>(skipped.begin(), skipped.end());
    // Done before the cut to the limit, so that cancelled and declined events take no places in
    // it.
    std::erase_if(found,
                  [](const CalendarOccurrence& o) { return o.cancelled || o.declinedByUser; });
    // Events that start together keep the order the sources gave them.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });
    // A negative limit counts as 0; cast directly, -1 would become a huge size and nothing would
    // be cut.
    if (found.size() > size_t(std::max(0, limit)))
        found.resize(size_t(std::max(0, limit)));

    s.events.reserve(found.size());
    for (CalendarOccurrence& o : found) {
        CalendarEvent e;
        // An identifier made up here is random, so it differs from one snapshot to the next.
        e.id = o.id ? *o.id : newIdentifier();
        e.title = CalendarEvent::titleFrom(o.title);
        e.start = o.start.toTimeZone(context.zone);
        e.end = o.end.toTimeZone(context.zone);
        e.isAllDay = o.isAllDay;
        e.location = CalendarEvent::locationFrom(o.location);
        e.calendarName = o.calendarName;
        s.events.push_back(std::move(e));
    }
    return s;
}

bool CalendarService::requestAccess()
{
    QMutexLocker request(&requestLock);
    switch (authorizationStatus()) {
    case AuthorizationStatus::authorized:
        return true;
    case AuthorizationStatus::denied:
        return false;
    case AuthorizationStatus::notDetermined:
        break;
    }
    AccessPrompt prompt;
    {
        QMutexLocker lock(&promptLock);
        prompt = installedPrompt;
    }
    if (!prompt)
        return false;
    const std::optional<bool> answer = prompt();
    // No answer is not a refusal: nothing is stored, and the next request asks again.
    if (!answer)
        return false;
    setAuthorizationStatus(*answer ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
    return *answer;
}

void CalendarService::setAccessPrompt(AccessPrompt prompt)
{
    QMutexLocker lock(&promptLock);
    installedPrompt = std::move(prompt);
}

CalendarService::AuthorizationStatus CalendarService::authorizationStatus()
{
    const auto value = UserDefaults::standard().stringValue(accessKey);
    // A missing value equals neither text, so it ends as notDetermined, as does an unknown text.
    if (value == QLatin1String("authorized"))
        return AuthorizationStatus::authorized;
    if (value == QLatin1String("denied"))
        return AuthorizationStatus::denied;
    return AuthorizationStatus::notDetermined;
}

void CalendarService::setAuthorizationStatus(AuthorizationStatus status)
{
    const UserDefaults defaults = UserDefaults::standard();
    switch (status) {
    case AuthorizationStatus::notDetermined:
        defaults.remove(accessKey);
        break;
    case AuthorizationStatus::denied:
        defaults.setString(accessKey, QStringLiteral("denied"));
        break;
    case AuthorizationStatus::authorized:
        defaults.setString(accessKey, QStringLiteral("authorized"));
        break;
    }
}

#pragma once

#include <QDateTime>
#include <QtGlobal>

// Whether a time kept with something (when it was saved, fetched or made) is less than
// `seconds` before `now`. A kept time after now means the wall clock was set back since: what
// it kept counts as old and is asked for again, rather than kept for longer.
inline bool keptWithin(const QDateTime& kept, const QDateTime& now, qint64 seconds)
{
    const qint64 age = kept.secsTo(now);
    return age >= 0 && age < seconds;
}

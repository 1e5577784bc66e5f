#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// A short time is hours and minutes in every locale: the C and POSIX locales' short pattern
// carries seconds ("HH:mm:ss"), which would make "Updated 07:29:26" and a clock that ticks
// every second.
namespace ShortTime {

// The locale's short time pattern without seconds and fractions.
QString pattern(const QLocale& locale);
// The time in that pattern.
QString text(QTime time, const QLocale& locale = QLocale());

} // namespace ShortTime

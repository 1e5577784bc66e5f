#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// A time zone's short standard name in a language ("GMT", "EST", "GMT+1"), as the clock's zone
// line shows it. Qt asks ICU for it, and that one question pages some 4 MB of ICU's code and
// data into the process, from disk on a cold start. The answer does not change for a zone and
// a language, so it is kept: for the run, and, once the shell names a file, in that file for
// the runs after, so that a warm start asks ICU nothing. Safe from any thread.
class ZoneNames {
public:
    ZoneNames() = delete;

    // The name as far as it is known without asking ICU: looked up in this run, or kept in the
    // file by an earlier run of the same Qt. An empty text: the zone has no such name.
    static std::optional<QString> known(const QTimeZone& zone, const QLocale& locale);
    // Asks ICU (blocking while its pages come in), remembers the answer and, with a file named,
    // writes it there.
    static QString lookUp(const QTimeZone& zone, const QLocale& locale);

    // Keeps the names in `path` from now on, reading what it holds; empty: for the run only.
    static void keepIn(const QString& path);
    // Whether a file keeps them: the app does, so a name it does not know yet is worth
    // looking up off the main thread.
    static bool keptInFile();
    // The most names the file keeps, the latest first.
    static constexpr int keptNames = 8;

    // Forgets this run's names and the file.
    static void resetForTesting();
};

#pragma once

#include <QLoggingCategory>

class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Start-up timing for measuring, off unless the "vantobel.startup" logging category is on
// (QT_LOGGING_RULES="vantobel.startup.info=true"): it then writes when main() began and when
// the first board whose tiles in sight all hold their content had been painted and flushed,
// as milliseconds of the wall clock, so that a script can compare them with the moment it
// started the program. A board painted earlier with loading placeholders in sight is logged
// with their number, and does not count.
namespace StartupTrace {

// Call first thing in main().
void markProcessStart();
// Call once the main window is shown: watches for the first painted board.
void watchFirstBoard();
// Notes a step of the start, or of the quit, with its time since main(), when the log is on.
void mark(const char* step);

// The loading placeholders, and the places of tiles not built yet, that can be seen in a window.
int placeholdersInSight(const QWidget* window);

} // namespace StartupTrace

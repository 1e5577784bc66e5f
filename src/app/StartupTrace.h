#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Start-up timing for measuring, off unless the "vantobel.startup" logging category is on
// (QT_LOGGING_RULES="vantobel.startup.info=true"): it then writes when main() began and when
// the first board with tiles had been painted and flushed, as milliseconds of the wall clock,
// so that a script can compare them with the moment it started the program.
namespace StartupTrace {

// Call first thing in main().
void markProcessStart();
// Call once the main window is shown: watches for the first painted board.
void watchFirstBoard();

} // namespace StartupTrace

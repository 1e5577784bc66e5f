#pragma once

// Set once when the app quits. Long work on worker threads (a slow parse, a transfer) looks
// at it between steps and gives up, so that quitting never waits for it; work that could
// not be waited for is counted, and the app then ends without running its exit handlers
// under threads that are still busy.
namespace ShutdownFlag {

void requestStop();
bool stopRequested();

// A worker pool left running at quit.
void noteAbandonedWork();
bool workWasAbandoned();

// For tests: back to a running app.
void resetForTesting();

} // namespace ShutdownFlag

#pragma once

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

// The programs a test starts (servers, buses, compositors, clients).
namespace ChildProcess {

// The program goes with the test, also when the test dies before its end.
inline void endWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks the program to end, and ends it when it doesn't within `grace` ms.
inline void stop(QProcess& process, int grace = 5000)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(grace)) {
        process.kill();
        process.waitForFinished(grace);
    }
}

} // namespace ChildProcess

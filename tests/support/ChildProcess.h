#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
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

// What the program prints up to the end of its first line (a display, a bus address), trimmed:
// read as it comes, for at most `timeoutMs`; what came by then if no line ended in time or the
// program ended.
inline QByteArray firstLine(QProcess& process, int timeoutMs)
{
    QByteArray printed;
    const QDeadlineTimer deadline(timeoutMs);
    while (!printed.contains('\n') && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        printed += process.readAllStandardOutput();
    }
    return printed.trimmed();
}

} // namespace ChildProcess

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <optional>

// Readers of the kernel's text files under /proc for the system widget. Each parser takes the
// text of one file, so that any tree (the real one or a test's) can be fed to it.
namespace ProcStat {

// Processor time summed over all processors, in clock ticks, folded into four counters:
// `system` also holds interrupt, soft-interrupt and steal time, `idle` also holds the time
// spent waiting for I/O. Guest time is already part of user and nice time.
struct CpuTicks {
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 nice = 0;

    quint64 total() const
    {
        quint64 sum = 0;
        for (const quint64 part : {user, system, idle, nice}) {
            if (__builtin_add_overflow(sum, part, &sum))
                return ~quint64(0);
        }
        return sum;
    }
    bool operator==(const CpuTicks&) const = default;
};

// The "cpu" line of /proc/stat; none when it is missing or malformed.
std::optional<CpuTicks> cpuTicks(QByteArrayView stat);

// The number of "cpuN" lines of /proc/stat: the processors the kernel has online.
int processorCount(QByteArrayView stat);

// The first number of /proc/loadavg or /proc/uptime.
std::optional<double> firstNumber(QByteArrayView text);

// Memory figures of /proc/meminfo, in bytes.
struct Memory {
    quint64 total = 0; // MemTotal
    quint64 used = 0;  // MemTotal - MemFree - cache, as free(1) counts it
    quint64 cache = 0; // Buffers + Cached + SReclaimable: given back when programs need it
    quint64 swap = 0;  // SwapTotal - SwapFree
};
// None when MemTotal is missing.
std::optional<Memory> memory(QByteArrayView meminfo);

// The fields of /proc/<pid>/stat the process list needs.
struct ProcessTimes {
    QByteArray command; // the short command name, as the kernel keeps it
    quint64 ticks = 0;  // user + system time
    quint64 start = 0;  // start time in ticks after boot
};
std::optional<ProcessTimes> processTimes(QByteArrayView pidStat);

// The same fields without copying the name: `command` points into the given text.
struct ProcessTimesView {
    QByteArrayView command;
    quint64 ticks = 0;
    quint64 start = 0;
};
std::optional<ProcessTimesView> processTimesView(QByteArrayView pidStat);

// The value of one "key : value" line of /proc/cpuinfo (first occurrence), trimmed.
std::optional<QString> cpuinfoValue(QByteArrayView cpuinfo, QByteArrayView key);

// The value of one KEY=value line of os-release, unquoted.
std::optional<QString> osReleaseValue(QByteArrayView osRelease, QByteArrayView key);

// The whole content of a file; none when it cannot be read. Files under /proc report a size
// of 0, so this reads to the end rather than trusting the size.
std::optional<QByteArray> readFile(const QString& path);

} // namespace ProcStat

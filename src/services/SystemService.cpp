#include "SystemService.h"

#include "services/ProcStat.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace {

constexpr double gib = 1024.0 * 1024.0 * 1024.0;

struct HardwareInfo {
    std::optional<QString> machineName;
    std::optional<QString> chip;
    std::optional<QString> modelIdentifier;
    std::optional<QString> serialNumber;
};

// One process as sampled: identified by its id and start time, so that a reused id is
// never measured against the process that held it before.
struct ProcessKey {
    qint64 pid = 0;
    quint64 start = 0;
    bool operator==(const ProcessKey&) const = default;
};
size_t qHash(const ProcessKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.pid, key.start);
}

struct ProcessSample {
    double uptime = 0; // seconds after boot when it was taken
    QHash<ProcessKey, quint64> ticks;
};

// State kept between snapshots. The lock guards the two samples only for their swap; the
// hardware description has a lock of its own, held while it is read the first time, so that
// concurrent first callers wait for the single reading.
QMutex cpuLock;
std::optional<ProcStat::CpuTicks> previousCPUTicks;
std::optional<ProcessSample> previousProcesses;

QMutex hardwareLock;
std::optional<HardwareInfo> hardwareInfo;

QString path(const QString& root, const char* relative)
{
    return root + QLatin1Char('/') + QLatin1String(relative);
}

struct DiskUsage {
    double used = 0;
    double total = 0;
};

DiskUsage diskUsage(const QString& volume)
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(volume).constData(), &st) != 0)
        return {};
    // Space available to ordinary users counts as available; blocks reserved for the
    // superuser count as used, as they are not the user's to fill.
    const double total = double(st.f_blocks) * double(st.f_frsize);
    const double available = double(st.f_bavail) * double(st.f_frsize);
    return {std::max(0.0, total - available) / gib, total / gib};
}

std::optional<double> estimate(double load, int cores)
{
    if (cores < 1)
        return std::nullopt;
    const double value = load / cores * 100.0;
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 100.0);
}

std::optional<double> cpuUsage(const std::optional<QByteArray>& stat, double load, int cores)
{
    const std::optional<ProcStat::CpuTicks> ticks = stat ? ProcStat::cpuTicks(*stat) : std::nullopt;
    if (!ticks)
        return estimate(load, cores);

    std::optional<ProcStat::CpuTicks> previous;
    {
        QMutexLocker lock(&cpuLock);
        previous = previousCPUTicks;
        previousCPUTicks = ticks;
    }
    // No earlier sample, or counters lower than the stored ones (the set of processors
    // changed): measure from this sample on, and report the estimate meanwhile.
    if (!previous || ticks->total() < previous->total() || ticks->idle < previous->idle)
        return estimate(load, cores);

    const quint64 totalDelta = ticks->total() - previous->total();
    const quint64 idleDelta = ticks->idle - previous->idle;
    if (totalDelta == 0)
        return std::nullopt;
    const quint64 busy = idleDelta >= totalDelta ? 0 : totalDelta - idleDelta;
    return std::clamp(double(busy) / double(totalDelta) * 100.0, 0.0, 100.0);
}

// The process name as it is listed: blanks collapsed to single spaces, and only the last
// component when the name holds a path.
QString displayName(QByteArrayView command)
{
    QString name = QString::fromUtf8(command).simplified();
    if (name.isEmpty())
        return name;
    if (name.contains(QLatin1Char('/'))) {
        const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            name = parts.last().trimmed();
    }
    return name;
}

// The busiest process names. Each process's share is its processor time since the previous
// snapshot over the time elapsed since then; without a usable previous sample, its time over
// its lifetime (as ps reports it). 100 is one processor fully busy.
std::vector<SystemProcess> topProcesses(int limit, const SystemService::Roots& roots,
                                        std::optional<double> uptime)
{
    if (!uptime)
        return {};
    const double hz = roots.clockTicksPerSecond > 0 ? double(roots.clockTicksPerSecond)
                                                    : double(::sysconf(_SC_CLK_TCK));
    if (!(hz > 0))
        return {};

    // One pass over the process directories: the entries are listed once (no status call per
    // entry) and each stat file is opened relative to the directory and read into a buffer
    // kept between refreshes. Names stay in one shared arena; only the busy ones become text.
    struct Entry {
        ProcessKey key;
        quint64 ticks;
        qsizetype nameOffset;
        qsizetype nameLength;
    };
    thread_local std::vector<Entry> entries;
    thread_local QByteArray names;
    thread_local std::vector<char> buffer(4096);
    entries.clear();
    names.resize(0);

    if (DIR* dir = ::opendir(QFile::encodeName(roots.proc).constData())) {
        const int dirFd = ::dirfd(dir);
        while (const dirent* d = ::readdir(dir)) {
            qint64 pid = 0;
            const char* c = d->d_name;
            for (; *c >= '0' && *c <= '9' && pid < (qint64(1) << 40); ++c)
                pid = pid * 10 + (*c - '0');
            if (*c != '\0' || pid <= 0)
                continue;
            // The name is all digits (checked above), so it and "/stat" fit.
            char statPath[32];
            const size_t digits = size_t(c - d->d_name);
            std::memcpy(statPath, d->d_name, digits);
            std::memcpy(statPath + digits, "/stat", sizeof "/stat");
            const int fd = ::openat(dirFd, statPath, O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue; // the process ended while we looked
            size_t length = 0;
            for (;;) {
                if (length == buffer.size()) {
                    if (buffer.size() >= 64 * 1024)
                        break; // no stat line is this long
                    buffer.resize(buffer.size() * 2);
                }
                const ssize_t n = ::read(fd, buffer.data() + length, buffer.size() - length);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                length += size_t(n);
            }
            ::close(fd);
            const auto times =
                ProcStat::processTimesView(QByteArrayView(buffer.data(), qsizetype(length)));
            if (!times)
                continue;
            entries.push_back(
                {{pid, times->start}, times->ticks, names.size(), times->command.size()});
            names.append(times->command);
        }
        ::closedir(dir);
    }

    ProcessSample current{*uptime, {}};
    current.ticks.reserve(qsizetype(entries.size()));
    for (const Entry& e : entries)
        current.ticks.insert(e.key, e.ticks);
    std::optional<ProcessSample> previous;
    {
        QMutexLocker lock(&cpuLock);
        previous = std::move(previousProcesses);
        previousProcesses = std::move(current);
    }
    const bool delta = previous && *uptime > previous->uptime;

    std::map<QString, double> totals;
    for (const Entry& e : entries) {
        const double age = *uptime - double(e.key.start) / hz;
        double ticks = double(e.ticks);
        double seconds = age;
        if (delta) {
            const double interval = *uptime - previous->uptime;
            const auto before = previous->ticks.constFind(e.key);
            if (before != previous->ticks.cend()) {
                ticks = e.ticks >= *before ? double(e.ticks - *before) : 0.0;
                seconds = interval;
            } else {
                seconds = std::min(interval, age);
            }
        }
        if (!(seconds > 0))
            continue;
        const double percent = ticks * 100.0 / (hz * seconds);
        if (!(percent > 0.05))
            continue;
        const QString name =
            displayName(QByteArrayView(names.constData() + e.nameOffset, e.nameLength));
        if (name.isEmpty())
            continue;
        totals[name] += percent;
    }

    std::vector<SystemProcess> list;
    list.reserve(totals.size());
    for (const auto& [name, percent] : totals)
        list.push_back({name, percent});
    // Busiest first; equal totals by name, so the list does not shuffle between refreshes.
    std::stable_sort(list.begin(), list.end(), [](const SystemProcess& a, const SystemProcess& b) {
        return a.percent > b.percent;
    });
    if (list.size() > size_t(std::max(0, limit)))
        list.resize(size_t(std::max(0, limit)));
    return list;
}

// Firmware tables fill fields the maker left unset with stock texts; those say nothing.
std::optional<QString> meaningful(std::optional<QByteArray> raw)
{
    if (!raw)
        return std::nullopt;
    const QString text = QString::fromUtf8(*raw).simplified();
    static const QStringList placeholders = {
        QStringLiteral("To Be Filled By O.E.M."),
        QStringLiteral("To be filled by O.E.M."),
        QStringLiteral("System Product Name"),
        QStringLiteral("System Serial Number"),
        QStringLiteral("System Version"),
        QStringLiteral("System SKU"),
        QStringLiteral("System manufacturer"),
        QStringLiteral("Default string"),
        QStringLiteral("Not Specified"),
        QStringLiteral("Not Applicable"),
        QStringLiteral("None"),
        QStringLiteral("O.E.M."),
        QStringLiteral("OEM"),
        QStringLiteral("0"),
    };
    if (text.isEmpty() || placeholders.contains(text, Qt::CaseInsensitive))
        return std::nullopt;
    return text;
}

// The hardware description from the firmware tables, the processor list and the operating
// system's release file:
// - machine name: the maker and product name of the firmware tables ("Dell Inc. XPS 13
//   9310"); the system's pretty name where the firmware names no product (virtual machines,
//   boards without those tables);
// - chip: the processor's model name;
// - model identifier: the product's stock-keeping unit, else its version;
// - serial number: the product serial, which only privileged users can usually read.
HardwareInfo readHardwareInfo(const SystemService::Roots& roots)
{
    const QString dmi = path(roots.sys, "class/dmi/id/");
    auto dmiValue = [&](const char* name) {
        return meaningful(ProcStat::readFile(dmi + QLatin1String(name)));
    };

    HardwareInfo info;
    const auto vendor = dmiValue("sys_vendor");
    const auto product = dmiValue("product_name");
    if (product) {
        info.machineName = vendor && !product->startsWith(*vendor, Qt::CaseInsensitive)
                               ? *vendor + QLatin1Char(' ') + *product
                               : *product;
    } else if (const auto release = ProcStat::readFile(path(roots.etc, "os-release"))) {
        info.machineName = ProcStat::osReleaseValue(*release, "PRETTY_NAME");
        if (!info.machineName)
            info.machineName = ProcStat::osReleaseValue(*release, "NAME");
    }

    if (const auto cpuinfo = ProcStat::readFile(path(roots.proc, "cpuinfo"))) {
        // x86 names the model; many ARM kernels name only the board or the processor.
        for (const char* key : {"model name", "Hardware", "Processor", "cpu model"}) {
            info.chip = ProcStat::cpuinfoValue(*cpuinfo, key);
            if (info.chip)
                break;
        }
    }

    info.modelIdentifier = dmiValue("product_sku");
    if (!info.modelIdentifier)
        info.modelIdentifier = dmiValue("product_version");
    info.serialNumber = dmiValue("product_serial");
    return info;
}

HardwareInfo hardware(const SystemService::Roots& roots)
{
    QMutexLocker lock(&hardwareLock);
    if (!hardwareInfo)
        hardwareInfo = readHardwareInfo(roots);
    return *hardwareInfo;
}

} // namespace

SystemSnapshot SystemService::snapshot(int processLimit)
{
    return snapshot(processLimit, Roots{});
}

SystemSnapshot SystemService::snapshot(int processLimit, const Roots& roots)
{
    const DiskUsage disk = diskUsage(roots.disk);

    double load = 0;
    if (const auto loadavg = ProcStat::readFile(path(roots.proc, "loadavg")))
        load = ProcStat::firstNumber(*loadavg).value_or(0);

    const auto stat = ProcStat::readFile(path(roots.proc, "stat"));
    const int cores = stat ? ProcStat::processorCount(*stat) : 0;

    const HardwareInfo info = hardware(roots);

    ProcStat::Memory memory;
    if (const auto meminfo = ProcStat::readFile(path(roots.proc, "meminfo")))
        memory = ProcStat::memory(*meminfo).value_or(ProcStat::Memory{});

    std::optional<double> uptime;
    if (const auto text = ProcStat::readFile(path(roots.proc, "uptime")))
        uptime = ProcStat::firstNumber(*text);

    SystemSnapshot s;
    s.diskUsedGB = disk.used;
    s.diskTotalGB = disk.total;
    // The three breakdown fields keep their stored names but hold what Linux reports: memory in
    // use, the page cache (given back on demand, so not counted as used) and swap in use.
    s.memoryAppGB = double(memory.used) / gib;
    s.memoryWiredGB = double(memory.cache) / gib;
    s.memoryCompressedGB = double(memory.swap) / gib;
    s.memoryUsedGB = *s.memoryAppGB;
    s.memoryTotalGB = double(memory.total) / gib;
    s.uptime = uptime.value_or(0);
    s.load = load;
    s.cores = cores;
    s.cpuPercent = cpuUsage(stat, load, cores);
    s.topProcesses = topProcesses(processLimit, roots, uptime);
    s.machineName = info.machineName;
    s.machineChip = info.chip;
    s.modelIdentifier = info.modelIdentifier;
    s.serialNumber = info.serialNumber;
    return s;
}

void SystemService::resetState()
{
    {
        QMutexLocker lock(&cpuLock);
        previousCPUTicks.reset();
        previousProcesses.reset();
    }
    QMutexLocker lock(&hardwareLock);
    hardwareInfo.reset();
}

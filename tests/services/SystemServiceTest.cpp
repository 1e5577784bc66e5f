/*
 * Checks the figures of SystemService::snapshot against a fake proc, sys and etc tree, and the
 * ProcStat parsers against literal text. The service remembers its last samples and its first
 * hardware reading between calls, so the SystemServiceTest fixture clears that state around each
 * test. Tests that change nothing read the fixture tree in place; the others copy it, usually take
 * a snapshot to store a sample, rewrite some files and take another. One test reads the machine it
 * runs on and so can only check ranges.
 */
#include "services/SystemService.h"
#include "services/ProcStat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <cmath>

namespace {

// The macro must expand to a string literal, since it is joined to the suffix at compile time.
const QString fixtureRoot = QStringLiteral(VANTOBEL_FIXTURES_DIR "/system");

// A writable copy of the fake tree, for tests that change it between snapshots.
class FakeTree {
public:
    FakeTree()
    {
        // The iterator lists files only, so an empty directory in the fixture does not appear in
        // the copy.
        QDirIterator it(fixtureRoot, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = m_dir.filePath(QDir(fixtureRoot).relativeFilePath(from));
            // QFile::copy creates no directories, so the parent has to exist before it runs.
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
    }
    QString root() const { return m_dir.path(); }

    void write(const QString& relative, const QByteArray& text) const
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // ASSERT_TRUE returns from write alone, which is why write is void; the calling test is
        // marked failed but runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    void remove(const QString& relative) const
    {
        const QString path = m_dir.filePath(relative);
        // A process is a directory of files, which QFile::remove cannot delete.
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }

    SystemService::Roots roots() const { return rootsAt(root()); }

    // Static, so that it also serves trees that are not a FakeTree, such as the fixture itself or
    // an empty directory.
    static SystemService::Roots rootsAt(const QString& base)
    {
        SystemService::Roots r;
        r.proc = base + QStringLiteral("/proc");
        r.sys = base + QStringLiteral("/sys");
        r.etc = base + QStringLiteral("/etc");
        // The disk figures come from the real volume that holds the tree, so a test can bound them
        // but not predict them.
        r.disk = base;
        // Fixed, so that ticks turn into the same seconds on whatever machine runs the tests:
        // start tick 18372500 is 183725 seconds after boot.
        r.clockTicksPerSecond = 100;
        return r;
    }

private:
    // Deletes the copy on destruction, so a FakeTree has to outlive the snapshots that read it.
    QTemporaryDir m_dir;
};

// One /proc/<pid>/stat line with the given name, user and system ticks and start tick.
QByteArray pidStat(int pid, const char* name, int utime, int stime, qint64 start)
{
    // Counting the pid as field 1 and the whole parenthesised name as field 2, the user and system
    // ticks must land in fields 14 and 15 and the start tick in field 22. The filler values are
    // free, but their number is not.
    return QByteArray::number(pid) + " (" + name + ") S 1 1 1 0 -1 4194560 100 0 0 0 " +
           QByteArray::number(utime) + ' ' + QByteArray::number(stime) + " 0 0 20 0 4 0 " +
           QByteArray::number(start) + " 123456789 2048\n";
}

using Processes = std::vector<std::pair<QString, double>>;

// Keeps the order of the snapshot, so comparing the result also checks the sorting. Shares are
// rounded to three decimals to let == work on computed doubles, and an absent list comes out the
// same as an empty one; tests that care about the difference look at topProcesses itself.
Processes processes(const SystemSnapshot& s)
{
    Processes out;
    for (const SystemProcess& p : s.topProcesses.value_or(std::vector<SystemProcess>{}))
        out.emplace_back(p.name, std::round(p.percent * 1000) / 1000);
    return out;
}

// Without the reset, a sample left by an earlier test would turn a first snapshot into a
// measurement against it, and the kept hardware reading would hide the tree under test.
class SystemServiceTest : public ::testing::Test {
protected:
    void SetUp() override { SystemService::resetState(); }
    void TearDown() override { SystemService::resetState(); }
};

TEST_F(SystemServiceTest, FirstSnapshotReadsTheFakeTree)
{
    // The limit of 10 is above the seven names expected, so whatever is missing from the list was
    // filtered out and not cut off.
    const SystemSnapshot s = SystemService::snapshot(10, FakeTree::rootsAt(fixtureRoot));

    EXPECT_EQ(s.cores, 8);
    EXPECT_DOUBLE_EQ(s.load, 2.0);
    // No earlier sample: the load-average estimate, 2.0 on 8 processors.
    ASSERT_TRUE(s.cpuPercent);
    EXPECT_DOUBLE_EQ(*s.cpuPercent, 25.0);

    EXPECT_DOUBLE_EQ(s.memoryTotalGB, 16.0);
    // Used, cache and swap as free(1) counts them: 16 - 6 free - 4.5 buffers and cache.
    EXPECT_DOUBLE_EQ(s.memoryAppGB.value_or(-1), 5.5);
    // The wired figure carries buffers and cache here, and the compressed one the swap in use.
    EXPECT_DOUBLE_EQ(s.memoryWiredGB.value_or(-1), 4.5);
    EXPECT_DOUBLE_EQ(s.memoryCompressedGB.value_or(-1), 0.5);
    EXPECT_DOUBLE_EQ(s.memoryUsedGB, 5.5);

    // 183720 seconds are 2 days (172800), 3 hours (10800) and 2 minutes; the text stops at the
    // hours.
    EXPECT_DOUBLE_EQ(s.uptime, 183720.0);
    EXPECT_EQ(s.uptimeText(), QStringLiteral("2d 3h"));

    // Lifetime shares; two "Web Content" processes summed (30 + 25.5), a name with a double
    // blank rebuilt, a kernel thread's path-like name cut to its last part, 0.05 left out and
    // 0.06 kept, a process without time and an unreadable line skipped.
    const Processes expected = {
        {QStringLiteral("Web Content"), 55.5},    {QStringLiteral("rsync"), 50.0},
        {QStringLiteral("firefox-esr"), 12.0},    {QStringLiteral("gnome-shell"), 5.0},
        {QStringLiteral("Isolated Web Co"), 0.8}, {QStringLiteral("u8:2-events"), 0.3},
        {QStringLiteral("ticker"), 0.06},
    };
    EXPECT_EQ(processes(s), expected);

    EXPECT_EQ(s.machineName, QStringLiteral("Dell Inc. XPS 13 9310"));
    EXPECT_EQ(s.machineChip, QStringLiteral("11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz"));
    EXPECT_EQ(s.modelIdentifier, QStringLiteral("0991"));
    EXPECT_EQ(s.serialNumber, QStringLiteral("4XJ2KL3"));

    EXPECT_GT(s.diskTotalGB, 0);
    EXPECT_GE(s.diskUsedGB, 0);
    EXPECT_LE(s.diskUsedGB, s.diskTotalGB);
}

TEST_F(SystemServiceTest, ProcessLimitKeepsTheBusiest)
{
    // A limit of zero or below gives a list that is present but empty. Passes after the first find
    // no time elapsed and use lifetime shares again, so the order is the same for each limit.
    const struct {
        int limit;
        size_t count;
    } cases[] = {{4, 4}, {6, 6}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) {
        const SystemSnapshot s = SystemService::snapshot(c.limit, FakeTree::rootsAt(fixtureRoot));
        ASSERT_TRUE(s.topProcesses) << c.limit;
        EXPECT_EQ(s.topProcesses->size(), c.count) << c.limit;
        // Fourth in the full list at 5.0 percent, which shows that the cut takes the least busy
        // names and not arbitrary ones.
        if (c.count == 4) {
            EXPECT_EQ(s.topProcesses->back().name, QStringLiteral("gnome-shell"));
        }
    }
}

TEST_F(SystemServiceTest, LaterSnapshotsMeasureSinceThePreviousOne)
{
    FakeTree tree;
    // Called only for the sample it stores; the second snapshot is measured against it.
    SystemService::snapshot(6, tree.roots());

    // Ten seconds on: 300 user, 100 system and 600 idle ticks elapsed.
    tree.write(QStringLiteral("proc/stat"),
               "cpu  10300 500 3100 80500 1100 100 200 0 0 0\ncpu0 1 1 1 1\ncpu1 1 1 1 1\n");
    // Up from 183720, so the process shares below are taken over 10 seconds, or 1000 ticks.
    tree.write(QStringLiteral("proc/uptime"), "183730.00 1400000.00\n");
    // The start tick is unchanged, so this counts as the same process. It had used 30 percent of a
    // life of 100000 ticks, that is 30000; now it has 20400 + 10100 = 30500, and 500 of 1000 ticks
    // make 50 percent.
    tree.write(QStringLiteral("proc/101/stat"),
               pidStat(101, "Web Content", 20400, 10100, 18272000));
    // A process that ended between the snapshots has no file to read and must leave no share
    // behind.
    tree.remove(QStringLiteral("proc/102"));
    // 5100 ticks against 5000 before: 100 of 1000 make 10 percent, although its lifetime share is
    // still near 50.
    tree.write(QStringLiteral("proc/108/stat"), pidStat(108, "rsync", 4100, 1000, 18362000));
    // Started five seconds ago, busy for two of them.
    tree.write(QStringLiteral("proc/112/stat"), pidStat(112, "cc1plus", 200, 0, 18372500));
    // A reused process id: measured from its own start, not against the process before it.
    tree.write(QStringLiteral("proc/104/stat"), pidStat(104, "make", 30, 0, 18372800));

    const SystemSnapshot s = SystemService::snapshot(6, tree.roots());
    ASSERT_TRUE(s.cpuPercent);
    // Busy ticks over elapsed ticks: (300 + 100) / 1000.
    EXPECT_DOUBLE_EQ(*s.cpuPercent, 40.0);
    // Counted from the cpu0 and cpu1 lines just written, so the number of processors is read anew
    // and not kept with the hardware names.
    EXPECT_EQ(s.cores, 2);
    // The two new processes are measured over their own lives: cc1plus 200 of 500 ticks, make 30
    // of 200. Names whose files did not change, such as firefox-esr, used no ticks in the interval
    // and drop out.
    const Processes expected = {
        {QStringLiteral("Web Content"), 50.0},
        {QStringLiteral("cc1plus"), 40.0},
        {QStringLiteral("make"), 15.0},
        {QStringLiteral("rsync"), 10.0},
    };
    EXPECT_EQ(processes(s), expected);
}

// With equal counters there is nothing to divide by. The load estimate is for a missing or
// unusable earlier sample, so the figure is absent here and not estimated.
TEST_F(SystemServiceTest, NoTicksElapsedGivesNoProcessorFigure)
{
    SystemService::snapshot(6, FakeTree::rootsAt(fixtureRoot));
    const SystemSnapshot s = SystemService::snapshot(6, FakeTree::rootsAt(fixtureRoot));
    EXPECT_FALSE(s.cpuPercent);
    // No time elapsed for the process shares either: they fall back to lifetime shares.
    EXPECT_EQ(s.topProcesses->front().name, QStringLiteral("Web Content"));
    EXPECT_DOUBLE_EQ(s.topProcesses->front().percent, 55.5);
}

TEST_F(SystemServiceTest, CountersBelowTheStoredSampleRestartTheMeasure)
{
    FakeTree tree;
    SystemService::snapshot(6, tree.roots());

    // These counters are below those of the fixture, so a difference would be negative; the load
    // average is used instead, as on a first snapshot.
    tree.write(QStringLiteral("proc/stat"), "cpu  100 0 100 800 0 0 0 0\ncpu0 1\ncpu1 1\n");
    tree.write(QStringLiteral("proc/loadavg"), "1.00 1.00 1.00 1/2 3\n");
    SystemSnapshot s = SystemService::snapshot(6, tree.roots());
    ASSERT_TRUE(s.cpuPercent);
    EXPECT_DOUBLE_EQ(*s.cpuPercent, 50.0); // the estimate, 1.0 on 2 processors

    // The lower sample was stored all the same: the next one measures against it.
    tree.write(QStringLiteral("proc/stat"), "cpu  190 0 110 900 0 0 0 0\ncpu0 1\ncpu1 1\n");
    s = SystemService::snapshot(6, tree.roots());
    ASSERT_TRUE(s.cpuPercent);
    // User rose by 90, system by 10 and idle by 100.
    EXPECT_DOUBLE_EQ(*s.cpuPercent, 50.0); // 100 of 200 ticks busy
}

TEST_F(SystemServiceTest, LoadEstimateBounds)
{
    // On the fixture's 8 processors a load of 12 would be 150 percent and is capped at 100. Text
    // that is no number reads as a load of 0, which still gives an estimate.
    const struct {
        QByteArray loadavg;
        double load;
        std::optional<double> percent;
    } cases[] = {
        {"12.00 1 1 1/1 1\n", 12.0, 100.0},
        {"0.00 0 0 1/1 1\n", 0.0, 0.0},
        {"not a number\n", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole loop, so without this the second pass would compare tick
        // counters and never reach the estimate.
        SystemService::resetState();
        FakeTree tree;
        tree.write(QStringLiteral("proc/loadavg"), c.loadavg);
        const SystemSnapshot s = SystemService::snapshot(6, tree.roots());
        EXPECT_DOUBLE_EQ(s.load, c.load) << c.loadavg.constData();
        EXPECT_EQ(s.cpuPercent, c.percent) << c.loadavg.constData();
    }
}

TEST_F(SystemServiceTest, EmptyTreeFallsBackFigureByFigure)
{
    QTemporaryDir empty;
    SystemService::Roots roots = FakeTree::rootsAt(empty.path());
    // The empty directory lies on a real disk that has figures of its own; only a path that does
    // not exist brings them to zero.
    roots.disk = empty.filePath(QStringLiteral("missing"));
    const SystemSnapshot s = SystemService::snapshot(6, roots);

    EXPECT_EQ(s.diskUsedGB, 0);
    EXPECT_EQ(s.diskTotalGB, 0);
    EXPECT_EQ(s.load, 0);
    EXPECT_EQ(s.cores, 0);
    EXPECT_FALSE(s.cpuPercent); // fewer than one processor
    EXPECT_EQ(s.memoryUsedGB, 0);
    EXPECT_EQ(s.memoryTotalGB, 0);
    // Comparing an optional with 0.0 fails when it is empty, so these three lines also check that
    // the memory figures are present, unlike the names further down.
    EXPECT_EQ(s.memoryAppGB, 0.0);
    EXPECT_EQ(s.memoryWiredGB, 0.0);
    EXPECT_EQ(s.memoryCompressedGB, 0.0);
    EXPECT_EQ(s.uptime, 0);
    ASSERT_TRUE(s.topProcesses);
    EXPECT_TRUE(s.topProcesses->empty());
    EXPECT_FALSE(s.machineName);
    EXPECT_FALSE(s.machineChip);
    EXPECT_FALSE(s.modelIdentifier);
    EXPECT_FALSE(s.serialNumber);
}

TEST_F(SystemServiceTest, HardwareIsReadOncePerRun)
{
    FakeTree tree;
    SystemService::snapshot(6, tree.roots());
    tree.write(QStringLiteral("sys/class/dmi/id/product_name"), "Other\n");
    // The changed file is not looked at: the first reading answers until resetState.
    EXPECT_EQ(SystemService::snapshot(6, tree.roots()).machineName,
              QStringLiteral("Dell Inc. XPS 13 9310"));

    // A first reading that found nothing is kept too.
    SystemService::resetState();
    QTemporaryDir empty;
    SystemService::snapshot(6, FakeTree::rootsAt(empty.path()));
    // The kept reading is not tied to its roots, so the empty one answers even for a tree that has
    // the files.
    const SystemSnapshot later = SystemService::snapshot(6, tree.roots());
    EXPECT_FALSE(later.machineName);
    EXPECT_FALSE(later.machineChip);
}

TEST_F(SystemServiceTest, HardwareFallbacks)
{
    FakeTree tree;
    // A placeholder left by the manufacturer counts as no name, and the name of the operating
    // system takes its place.
    tree.write(QStringLiteral("sys/class/dmi/id/product_name"), "To Be Filled By O.E.M.\n");
    // Without a SKU the product version becomes the model identifier.
    tree.remove(QStringLiteral("sys/class/dmi/id/product_sku"));
    tree.write(QStringLiteral("sys/class/dmi/id/product_version"), "pc-q35-7.2\n");
    tree.remove(QStringLiteral("sys/class/dmi/id/product_serial"));
    // No line here has the key "model name", so the chip is taken from Hardware, not from Model.
    tree.write(QStringLiteral("proc/cpuinfo"),
               "processor\t: 0\nBogoMIPS\t: 108.00\n\nHardware\t: BCM2835\nModel\t: Pi\n");
    const SystemSnapshot s = SystemService::snapshot(6, tree.roots());
    EXPECT_EQ(s.machineName, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(s.machineChip, QStringLiteral("BCM2835"));
    EXPECT_EQ(s.modelIdentifier, QStringLiteral("pc-q35-7.2"));
    // The serial number has no substitute and stays absent.
    EXPECT_FALSE(s.serialNumber);
}

TEST_F(SystemServiceTest, ConcurrentSnapshotsShareOneHardwareReading)
{
    const SystemService::Roots roots = FakeTree::rootsAt(fixtureRoot);
    // Eight entries of the value 6; with braces it would be a list of the two numbers 8 and 6.
    const QList<int> limits(8, 6);
    // Capturing by reference works because blockingMapped returns only after the last call has
    // finished. SetUp has cleared the state, so these calls compete for the first hardware
    // reading.
    const QList<SystemSnapshot> all = QtConcurrent::blockingMapped(
        limits, [&](int limit) { return SystemService::snapshot(limit, roots); });
    for (const SystemSnapshot& s : all) {
        EXPECT_EQ(s.machineName, QStringLiteral("Dell Inc. XPS 13 9310"));
        EXPECT_EQ(s.topProcesses->size(), 6u);
    }
}

TEST_F(SystemServiceTest, ReadsThisMachine)
{
    // The real kernel files, to catch a format the fixtures do not show.
    SystemService::snapshot(6);
    const SystemSnapshot s = SystemService::snapshot(6);
    EXPECT_GE(s.cores, 1);
    EXPECT_GT(s.memoryTotalGB, 0);
    EXPECT_GT(s.memoryUsedGB, 0);
    EXPECT_GT(s.uptime, 0);
    EXPECT_GT(s.diskTotalGB, 0);
    ASSERT_TRUE(s.topProcesses);
    EXPECT_LE(s.topProcesses->size(), 6u);
    // The two snapshots may fall within one tick, and then there is no figure to check.
    if (s.cpuPercent) {
        EXPECT_GE(*s.cpuPercent, 0);
        EXPECT_LE(*s.cpuPercent, 100);
    }
}

TEST(ProcStatTest, ProcessNamesWithParenthesesAndBlanks)
{
    // The name itself holds a closing parenthesis, so it has to end at the last one in the line.
    // Ticks are user and system time together, 3 + 4.
    const auto t = ProcStat::processTimes(pidStat(7, "a (b) c", 3, 4, 99));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->command, QByteArray("a (b) c"));
    EXPECT_EQ(t->ticks, 7u);
    EXPECT_EQ(t->start, 99u);
    // A line that ends before the time fields gives no result instead of zeros.
    EXPECT_FALSE(ProcStat::processTimes("7 (x) S 1 2 3"));
}

TEST(ProcStatTest, ProcessorTicksFoldIntoFourCounters)
{
    // user nice system idle iowait irq softirq steal guest guest_nice
    const auto t = ProcStat::cpuTicks("intr 5\ncpu  10 2 30 400 50 6 7 8 9 1\ncpu0 1\n");
    ASSERT_TRUE(t);
    // The order is user, system, idle, nice: 10, 51, 450 and 2. The guest columns 9 and 1 are left
    // out because the kernel already counts them in user and nice.
    EXPECT_EQ(*t, (ProcStat::CpuTicks{10, 30 + 6 + 7 + 8, 400 + 50, 2}));
    // Kernels before iowait was counted give four numbers.
    EXPECT_EQ(ProcStat::cpuTicks("cpu 1 2 3 4\n"), (ProcStat::CpuTicks{1, 3, 4, 2}));
    // One unreadable column rejects the whole line.
    EXPECT_FALSE(ProcStat::cpuTicks("cpu 1 2 x 4\n"));
    // A single processor's line must not pass for the total.
    EXPECT_FALSE(ProcStat::cpuTicks("cpu0 1 2 3 4\n"));
}

TEST(ProcStatTest, OsReleaseValues)
{
    // Covers a bare value, double quotes with escaped quotes inside, single quotes and an empty
    // value.
    const QByteArray text = "NAME=Debian\nPRETTY_NAME=\"Debian \\\"x\\\" 12\"\nID='deb'\nEMPTY=\n";
    EXPECT_EQ(ProcStat::osReleaseValue(text, "NAME"), QStringLiteral("Debian"));
    EXPECT_EQ(ProcStat::osReleaseValue(text, "PRETTY_NAME"), QStringLiteral("Debian \"x\" 12"));
    EXPECT_EQ(ProcStat::osReleaseValue(text, "ID"), QStringLiteral("deb"));
    // An empty value counts as absent, so a caller needs no second check.
    EXPECT_FALSE(ProcStat::osReleaseValue(text, "EMPTY"));
    EXPECT_FALSE(ProcStat::osReleaseValue(text, "VERSION"));
}

// Files are read whole whatever size they report (kernel files say 0), up to the limit.
TEST(ProcStatTest, ReadsFilesWholeUpToTheLimit)
{
    QTemporaryDir dir;
    // The limit itself is still read; one byte more gives nothing at all, not a shortened text.
    const struct {
        const char* name;
        qsizetype size;
        bool read;
    } cases[] = {{"empty", 0, true},
                 {"a few bytes", 17, true},
                 {"several pieces and a bit", 3 * 4096 + 5, true},
                 {"the limit", 4 * 1024 * 1024, true},
                 {"past the limit", 4 * 1024 * 1024 + 1, false}};
    for (const auto& c : cases) {
        QByteArray bytes(c.size, '\0');
        // The pattern repeats every 23 bytes, which does not divide 4096, so a block of that size
        // that is lost, doubled or swapped changes the content.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + i % 23);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes, which the read below would otherwise miss.
        file.close();
        const std::optional<QByteArray> read = ProcStat::readFile(path);
        EXPECT_EQ(read.has_value(), c.read) << c.name;
        if (read && c.read) {
            EXPECT_EQ(*read, bytes) << c.name;
        }
    }
    const std::optional<QByteArray> status = ProcStat::readFile(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->contains("VmHWM:")) << "a kernel file, which reports no size";
    // A missing file gives no value, whereas the empty file above gives a value of length 0.
    EXPECT_FALSE(ProcStat::readFile(dir.filePath(QStringLiteral("missing"))));
}

} // namespace

TEST(ProcStatTest, FiguresOfAHostileFileNeitherWrapNorReadAsNumbers)
{
    // Ordinary number parsing accepts these words, and a NaN or infinity would spread through the
    // figures computed from it.
    for (const char* text : {"nan", "inf", "-inf", "NaN 1 2", "infinity"})
        EXPECT_FALSE(ProcStat::firstNumber(text).has_value()) << text;
    EXPECT_DOUBLE_EQ(*ProcStat::firstNumber("0.52 0.40 0.31 1/200 42"), 0.52);

    // The number is the largest quint64, so turning kB into bytes, or adding Buffers to Cached,
    // would wrap around.
    const auto memory = ProcStat::memory("MemTotal: 18446744073709551615 kB\n"
                                         "Buffers: 18446744073709551615 kB\n"
                                         "Cached: 18446744073709551615 kB\n"
                                         "SwapFree: 18446744073709551615 kB\n");
    ASSERT_TRUE(memory.has_value());
    // Results that do not fit stay at the maximum.
    EXPECT_EQ(memory->total, ~quint64(0));
    EXPECT_EQ(memory->cache, ~quint64(0));
    // Cache takes up the whole total, so used stops at zero. Swap does too, since there is free
    // swap but no SwapTotal line.
    EXPECT_EQ(memory->used, 0u);
    EXPECT_EQ(memory->swap, 0u);

    const auto ticks = ProcStat::cpuTicks(
        "cpu 18446744073709551615 18446744073709551615 18446744073709551615 1 2 3 4 5\n");
    ASSERT_TRUE(ticks.has_value());
    // The sum of the counters is held at the maximum as well; wrapped, it could fall below an
    // earlier sample.
    EXPECT_EQ(ticks->total(), ~quint64(0));
}

/*
 * Exercises a key-value store that answers reads from memory and brings its JSON file up to date
 * with writes on another thread. A setter can therefore return before the file has changed, and
 * tests that look at the file mostly call flush() first, which waits up to a time limit and tells
 * whether everything was written. Some tests swap in their own writer or retry delay; both are set
 * through static functions and outlast the test, so they have to be undone before it ends.
 */
#include "platform/UserDefaults.h"

#include "FileSizeLimit.h"
#include "TempHome.h"
#include "Waiting.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <sys/stat.h>

TEST(UserDefaults, ValuesKeepTheirJsonTypes)
{
    TempHome home;
    const auto defaults = UserDefaults::standard();
    defaults.setBool("b", true);
    defaults.setInteger("i", 5);
    defaults.setNumber("d", 1.5);
    defaults.setString("s", "dark");

    EXPECT_EQ(defaults.boolValue("b"), true);
    EXPECT_EQ(defaults.integerValue("i"), 5);
    EXPECT_EQ(defaults.numberValue("d"), 1.5);
    EXPECT_EQ(defaults.stringValue("s"), QStringLiteral("dark"));
    // A value of another type is not converted.
    EXPECT_FALSE(defaults.boolValue("i"));
    // The getters return optionals, so EXPECT_FALSE means no value here, not false or zero. 1.5
    // isn't cut to 1 as DefaultsReading::integer would do.
    EXPECT_FALSE(defaults.integerValue("d"));
    EXPECT_FALSE(defaults.integerValue("s"));
    EXPECT_FALSE(defaults.stringValue("b"));
    EXPECT_TRUE(defaults.value("missing").isUndefined());
    EXPECT_TRUE(defaults.filePath().startsWith(home.configHome()));
}

TEST(UserDefaults, WritesSurviveANewReaderAndRemoveDeletes)
{
    TempHome home;
    UserDefaults::standard().setString("NSWindow Frame VantobelMainWindow", "0 0 1320 900");
    const UserDefaults again(QStringLiteral("Vantobel"), QStringLiteral("Vantobel"));
    EXPECT_TRUE(again.contains("NSWindow Frame VantobelMainWindow"));
    again.remove("NSWindow Frame VantobelMainWindow");
    EXPECT_FALSE(UserDefaults::standard().contains("NSWindow Frame VantobelMainWindow"));
}

TEST(UserDefaults, DomainsAreSeparateFiles)
{
    TempHome home;
    const UserDefaults legacy(QStringLiteral("Plaxa"), QStringLiteral("Plaxa"));
    EXPECT_FALSE(legacy.exists());
    legacy.setString("PlaxaTheme", "dark");
    EXPECT_TRUE(legacy.exists());
    EXPECT_FALSE(UserDefaults::standard().contains("PlaxaTheme"));
}

TEST(UserDefaults, UnreadableFileReadsAsEmpty)
{
    TempHome home;
    // Placed before the first read, at the path where the standard domain keeps its file. Text
    // that doesn't parse counts as no values at all.
    home.writeFile("config/Vantobel/Vantobel.json", "{not json");
    EXPECT_TRUE(UserDefaults::standard().value("PlaxaTheme").isUndefined());
}

TEST(UserDefaults, EveryChangeReachesTheFile)
{
    TempHome home;
    const auto defaults = UserDefaults::standard();
    const auto onDisk = [&] {
        EXPECT_TRUE(UserDefaults::flush(std::chrono::milliseconds(5000)));
        QFile file(defaults.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    };
    defaults.setString("PlaxaTheme", "dark");
    defaults.setInteger("n", 3);
    EXPECT_EQ(onDisk().value("PlaxaTheme").toString(), QStringLiteral("dark"));
    EXPECT_EQ(onDisk().value("n").toInteger(), 3);
    defaults.remove("PlaxaTheme");
    EXPECT_FALSE(onDisk().contains("PlaxaTheme"));
    EXPECT_TRUE(onDisk().contains("n"));
}

TEST(UserDefaults, StoringAValueItAlreadyHoldsLeavesTheFileAlone)
{
    // Every write puts a new file in the old one's place, so a file not written keeps its
    // inode.
    TempHome home;
    const auto defaults = UserDefaults::standard();
    // Flushes first, so that a write still under way is finished before the inode is taken and
    // isn't counted for the next row.
    const auto inode = [&] {
        EXPECT_TRUE(UserDefaults::flush(std::chrono::milliseconds(5000)));
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(defaults.filePath()).constData(), &info), 0);
        return info.st_ino;
    };
    defaults.setString("s", "Berlin");
    defaults.setNumber("d", 52.52);
    defaults.setBool("b", false);
    // The rows run in order on one store and build on each other. Storing the text "52.52" over
    // the number 52.52 has to write, since the JSON type is part of the value.
    const struct {
        const char* what;
        std::function<void()> write;
        bool rewritten;
    } cases[] = {
        {"same text", [&] { defaults.setString("s", "Berlin"); }, false},
        {"same number", [&] { defaults.setNumber("d", 52.52); }, false},
        {"same bool", [&] { defaults.setBool("b", false); }, false},
        {"other text", [&] { defaults.setString("s", "Bern"); }, true},
        {"same digits, other type", [&] { defaults.setString("d", "52.52"); }, true},
        {"new key", [&] { defaults.setInteger("i", 1); }, true},
    };
    for (const auto& c : cases) {
        const auto before = inode();
        c.write();
        EXPECT_EQ(inode() != before, c.rewritten) << c.what;
    }
    EXPECT_EQ(UserDefaults(QStringLiteral("Vantobel"), QStringLiteral("Vantobel")).stringValue("d"),
              QStringLiteral("52.52"));
}

// A disk with no room left: the preferences written before stay whole (never an empty file
// that the next start would read as defaults), and what could not be written reaches the
// file with the next write once there is room, even one that changes nothing.
TEST(UserDefaults, AFullDiskKeepsTheFileWholeAndTheNextWriteCatchesUp)
{
    TempHome home;
    // No retry comes before the file is looked at.
    UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(60000));
    const auto defaults = UserDefaults::standard();
    // 13 characters repeated 40 times make 520 bytes, so a file holding this value can't fit in
    // the 256 bytes allowed below, whatever the other keys hold.
    const QString frame = QStringLiteral("0 0 1320 900 ").repeated(40);
    defaults.setString("NSWindow Frame VantobelMainWindow", frame);
    defaults.setString("AppTheme", "dark");
    ASSERT_TRUE(UserDefaults::flush(std::chrono::milliseconds(5000)));
    QFile file(defaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        FileSizeLimit full(256);
        ASSERT_TRUE(full.active());
        defaults.setString("AppTheme", "light");
        EXPECT_FALSE(UserDefaults::flush(std::chrono::milliseconds(5000)));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_EQ(defaults.stringValue("AppTheme"), QStringLiteral("light"));

    const auto saved = [&] {
        QFile now(defaults.filePath());
        return now.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(now.readAll()).object()
                                             : QJsonObject();
    };
    // The write that lands is announced, which wakes the wait below.
    QObject listener;
    QObject::connect(&UserDefaultsEvents::instance(), &UserDefaultsEvents::saveProblemChanged,
                     &listener, [] {});
    // Two ways to recover: the first pass relies on the 20 ms retry alone, the second sets a 60 s
    // delay and relies on another setter call. Each stores a different Units value, so the second
    // can't pass on what the first one saved.
    for (const bool nextWrite : {false, true}) {
        SCOPED_TRACE(nextWrite ? "caught up by the next write" : "caught up by itself");
        // Long enough, when the next write is to catch up, for a retry not to come first.
        UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(nextWrite ? 60000 : 20));
        {
            FileSizeLimit full(256);
            ASSERT_TRUE(full.active());
            defaults.setString("Units", nextWrite ? "metric" : "imperial");
            EXPECT_FALSE(UserDefaults::flush(std::chrono::milliseconds(5000)));
        }
        if (nextWrite) {
            EXPECT_NE(saved().value("Units"), QJsonValue("metric"));
            // Storing an equal value normally writes nothing; with a failed write still pending it
            // has to start one.
            defaults.setString("AppTheme", "light"); // the same value again
        }
        // Two seconds is far below the 60 s retry delay, so in the second pass only the setter
        // call can have brought the value to the file.
        EXPECT_TRUE(Waiting::until(
            [&] { return saved().value("Units") == QJsonValue(nextWrite ? "metric" : "imperial"); },
            2000));
        EXPECT_EQ(saved().value("AppTheme").toString(), QStringLiteral("light"));
        EXPECT_EQ(saved().value("NSWindow Frame VantobelMainWindow").toString(), frame);
    }
    // The loop ends with a delay of 60 s, which would otherwise stay in force for later tests.
    UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(3000));
}

namespace {

// A file write that waits until it is let go, as on a disk whose fsync takes seconds.
class HeldWrites {
public:
    // The writer captures this, so the object must stay in place for as long as a write can call
    // it; the destructor sees to that.
    HeldWrites()
    {
        UserDefaults::setWriterForTesting(
            [this](const QString& path, const QByteArray& bytes, QString* error) {
                std::unique_lock lock(m_lock);
                ++m_started;
                m_changed.notify_all();
                // Waiting gives up the lock, so started() and release() can get in. The condition
                // covers a release that came first, and since m_released stays true, later writes
                // pass straight through.
                m_changed.wait(lock, [&] { return m_released; });
                lock.unlock();
                return AtomicFile::write(path, bytes, error);
            });
    }
    ~HeldWrites()
    {
        // The order matters: a held write has to be let go before flush() can finish, and flush()
        // comes before the writer, which uses this object's lock, is removed.
        release();
        UserDefaults::flush(std::chrono::milliseconds(5000));
        UserDefaults::setWriterForTesting(nullptr);
    }
    void release()
    {
        const std::lock_guard lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    int started()
    {
        const std::lock_guard lock(m_lock);
        return m_started;
    }
    bool waitForStart(int count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(5),
                                  [&] { return m_started >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_started = 0;
    bool m_released = false;
};

// Doesn't flush, so callers first wait for the write to land. A file that can't be opened gives an
// empty object.
QJsonObject savedValues(const UserDefaults& defaults)
{
    QFile file(defaults.filePath());
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

} // namespace

// A disk that takes seconds to write holds up nobody: changes made meanwhile are read back
// from memory at once, the main thread's timers keep firing, and the changes reach the file
// together, the last one winning.
TEST(UserDefaults, ASlowDiskHoldsUpNoChangeAndTheLastOneWins)
{
    TempHome home;
    const auto defaults = UserDefaults::standard();
    // Declared after home, so it is destroyed first and its last flush still finds the temporary
    // directory.
    HeldWrites held;
    defaults.setInteger("PlaxaWidgetTextOffset", 1);
    // Without this wait the changes below could join the first write, and the count of two writes
    // at the end would not hold.
    ASSERT_TRUE(held.waitForStart(1));
    for (int offset = 2; offset <= 6; ++offset)
        defaults.setInteger("PlaxaWidgetTextOffset", offset);
    defaults.setString("AppTheme", "dark");
    EXPECT_EQ(defaults.integerValue("PlaxaWidgetTextOffset"), 6);
    bool fired = false;
    QTimer::singleShot(10, qApp, [&] { fired = true; });
    EXPECT_TRUE(Waiting::until([&] { return fired; }, 2000));
    // Six more changes have been made by now, yet none starts a write of its own while one is
    // held.
    EXPECT_EQ(held.started(), 1);
    EXPECT_TRUE(UserDefaults::hasUnsavedChanges());

    held.release();
    ASSERT_TRUE(UserDefaults::flush(std::chrono::milliseconds(5000)));
    // The first write and one for everything since.
    EXPECT_EQ(held.started(), 2);
    EXPECT_EQ(savedValues(defaults).value("PlaxaWidgetTextOffset").toInteger(), 6);
    EXPECT_EQ(savedValues(defaults).value("AppTheme").toString(), QStringLiteral("dark"));
}

// A write that fails says why, and announces it on the main thread; it is tried again until it
// lands, which is announced too.
TEST(UserDefaults, AFailedWriteIsReportedUntilItLands)
{
    TempHome home;
    UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(20));
    const auto defaults = UserDefaults::standard();
    // Atomic because the writer reads it on another thread while the test changes it.
    std::atomic<bool> readOnly{true};
    UserDefaults::setWriterForTesting(
        [&](const QString& path, const QByteArray& bytes, QString* error) {
            if (readOnly) {
                *error = QStringLiteral("Read-only file system");
                return false;
            }
            return AtomicFile::write(path, bytes, error);
        });
    struct Count {
        int n = 0;
        int count() const { return n; }
    } announced;
    QObject listener;
    QObject::connect(&UserDefaultsEvents::instance(), &UserDefaultsEvents::saveProblemChanged,
                     &listener, [&] { ++announced.n; });
    defaults.setString("CalculatorTape", "1 + 1 = 2");
    ASSERT_TRUE(Waiting::until([&] { return announced.count() == 1; }, 2000));
    EXPECT_EQ(UserDefaults::saveProblem(),
              QStringLiteral("Preferences couldn't be saved: Read-only file system"));
    EXPECT_TRUE(UserDefaults::hasUnsavedChanges());
    EXPECT_FALSE(UserDefaults::flush(std::chrono::milliseconds(2000)));
    // Failing again and again is one announcement.
    EXPECT_EQ(announced.count(), 1);

    // No setter is called from here on, so it is the retry that brings the value to the file.
    readOnly = false;
    ASSERT_TRUE(Waiting::until([&] { return announced.count() == 2; }, 2000));
    EXPECT_EQ(UserDefaults::saveProblem(), std::nullopt);
    EXPECT_FALSE(UserDefaults::hasUnsavedChanges());
    EXPECT_EQ(savedValues(defaults).value("CalculatorTape").toString(),
              QStringLiteral("1 + 1 = 2"));
    // The writer refers to locals of this test, so it has to go before they do; nothing is unsaved
    // by now, so no write is left to call it.
    UserDefaults::setWriterForTesting(nullptr);
    UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(3000));
}

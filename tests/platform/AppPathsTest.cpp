/*
 * Checks where the application keeps its data, how entries of the older folder are brought over,
 * and how leftovers of interrupted saves are cleared. Each test works on real files in a temporary
 * home, calls one of the AppPaths functions and looks at what is on disk afterwards. In that home
 * "data" is the current folder and "Plaxa" the legacy one beside it.
 */
#include "platform/AppPaths.h"

#include "TempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Takes a path relative to the home's root. QFileInfo::exists follows links, so a link with no
// target counts as absent.
bool exists(const TempHome& home, const QString& relative)
{
    return QFileInfo::exists(home.root() + QLatin1Char('/') + relative);
}

} // namespace

TEST(AppPaths, DataFolderIsCreatedOnDemand)
{
    TempHome home;
    // Removed first, so that the folder found below can only come from asking for its path.
    ASSERT_TRUE(QDir(home.dataDir()).removeRecursively());
    EXPECT_EQ(AppPaths::applicationSupportDirectory(), home.dataDir());
    EXPECT_TRUE(QFileInfo(home.dataDir()).isDir());
    EXPECT_EQ(AppPaths::legacyDataDirectory(), home.root() + QStringLiteral("/Plaxa"));

    // Without the override: "Vantobel" in the XDG data home, the legacy folder beside it.
    qunsetenv("VANTOBEL_DATA_DIR");
    // With the variable gone the path is worked out anew on this call, not remembered from the one
    // above.
    EXPECT_EQ(AppPaths::applicationSupportDirectory(),
              home.dataHome() + QStringLiteral("/Vantobel"));
    EXPECT_TRUE(QFileInfo(home.dataHome() + QStringLiteral("/Vantobel")).isDir());
    EXPECT_EQ(AppPaths::legacyDataDirectory(), home.dataHome() + QStringLiteral("/Plaxa"));
}

TEST(AppPaths, NoLegacyFolderCreatesNothing)
{
    TempHome home;
    ASSERT_TRUE(QDir(home.dataDir()).removeRecursively());
    // With nothing to bring over, not even the empty data folder may appear.
    AppPaths::migrateLegacyDataIfNeeded();
    EXPECT_FALSE(exists(home, "data"));
    EXPECT_FALSE(exists(home, "Plaxa"));
}

TEST(AppPaths, LegacyEntriesFillOnlyWhatIsMissing)
{
    TempHome home;
    ASSERT_TRUE(QDir(home.dataDir()).removeRecursively());
    home.writeFile("Plaxa/dashboard.json", "legacy dashboard");
    home.writeFile("Plaxa/cache.json", "legacy cache");
    home.writeFile("Plaxa/.hidden", "hidden");
    home.writeFile("Plaxa/.DS_Store", "finder");
    home.writeFile("Plaxa/Backup-before-fresh-preview/dashboard.json", "backup");
    home.writeFile("Plaxa/Widgets/a.json", "a");
    home.writeFile("Plaxa/Widgets/nested/b.json", "b");
    // Puts the data folder back with one entry already in it, so the migration meets both a
    // conflict and gaps to fill.
    home.writeFile("data/dashboard.json", "current dashboard");

    AppPaths::migrateLegacyDataIfNeeded();

    EXPECT_EQ(home.readFile("data/dashboard.json"), "current dashboard");
    EXPECT_EQ(home.readFile("data/cache.json"), "legacy cache");
    // Hidden files are brought over like others; .DS_Store is left out by its name, not for its
    // leading dot.
    EXPECT_EQ(home.readFile("data/.hidden"), "hidden");
    EXPECT_EQ(home.readFile("data/Widgets/a.json"), "a");
    EXPECT_EQ(home.readFile("data/Widgets/nested/b.json"), "b");
    EXPECT_FALSE(exists(home, "data/.DS_Store"));
    EXPECT_FALSE(exists(home, "data/Backup-before-fresh-preview"));
    // The legacy folder stays as it was.
    EXPECT_EQ(home.readFile("Plaxa/dashboard.json"), "legacy dashboard");
    // The source must still be there after the copy, nested files included.
    EXPECT_EQ(home.readFile("Plaxa/Widgets/nested/b.json"), "b");

    // It runs at every launch: a deleted entry comes back while the legacy folder holds it.
    ASSERT_TRUE(QFile::remove(home.root() + QStringLiteral("/data/cache.json")));
    AppPaths::migrateLegacyDataIfNeeded();
    EXPECT_EQ(home.readFile("data/cache.json"), "legacy cache");
}

TEST(AppPaths, ExistingFolderIsNotMergedInto)
{
    TempHome home;
    home.writeFile("Plaxa/Widgets/a.json", "legacy a");
    home.writeFile("Plaxa/Widgets/b.json", "legacy b");
    // The top-level entry is the unit of migration. As data/Widgets exists, the whole legacy
    // folder is passed over, and b.json stays out although nothing stands in its place.
    home.writeFile("data/Widgets/a.json", "current a");
    // A file of the same name wins over a legacy folder, too.
    home.writeFile("Plaxa/dashboard.json/inner", "folder");
    home.writeFile("data/dashboard.json", "file");

    AppPaths::migrateLegacyDataIfNeeded();

    EXPECT_EQ(home.readFile("data/Widgets/a.json"), "current a");
    EXPECT_FALSE(exists(home, "data/Widgets/b.json"));
    EXPECT_EQ(home.readFile("data/dashboard.json"), "file");
}

TEST(AppPaths, LinksAreCopiedAsLinks)
{
    TempHome home;
    home.writeFile("outside/big/file", "outside");
    home.writeFile("Plaxa/dashboard.json", "legacy");
    // The first path is the target and the second the link. The legacy folder must exist by now,
    // which the file written just before sees to.
    ASSERT_TRUE(QFile::link(home.root() + QStringLiteral("/outside/big"),
                            home.root() + QStringLiteral("/Plaxa/Images")));

    AppPaths::migrateLegacyDataIfNeeded();

    const QFileInfo copied(home.root() + QStringLiteral("/data/Images"));
    // Copying the link itself keeps the migration from pulling in a whole tree outside the legacy
    // folder.
    EXPECT_TRUE(copied.isSymLink());
    EXPECT_EQ(home.readFile("data/dashboard.json"), "legacy");
}

TEST(AppPaths, LeftoversOfInterruptedSavesGoOnceTheyHaveSettled)
{
    TempHome home;
    // Asking for the path also creates the folder, so the files below can be opened.
    const QDir data(AppPaths::applicationSupportDirectory());
    // Writes a small file and dates it back by the given age. A failed ASSERT leaves only this
    // lambda, not the test.
    const auto make = [&](const QString& name, qint64 ageSeconds) {
        QFile file(data.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{");
        // Flushed before the time is set, since a buffered write reaching the disk later would
        // make the file look new again.
        file.flush();
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds),
                         QFileDevice::FileModificationTime);
    };
    // To be removed, a file needs a known name followed by a dot and six letters or digits, and
    // enough age: 120 seconds will do, 5 will not. The kept cases each miss one of these
    // conditions.
    const struct {
        const char* name;
        qint64 age;
        bool removed;
    } cases[] = {
        {"cache.json.Ab12Cd", 3600, true},
        {"dashboard.json.zZ9yY8", 120, true},
        {"openmeteo-cache.json.q1w2e3", 3600, true},
        {"zone-names.json.r4t5y6", 3600, true},
        {"dashboard-backup-2026-12-29-061902.json.Qw3rT6", 3600, true},
        {"dashboard-backup-2026-12-29-061902-2.json.Qw3rT6", 3600, true},
        {"dashboard-backup-2026-12-29-061902.json", 3600, false}, // a kept copy
        {"cache.json.Ab12Cd3", 3600, false},                      // not the pattern of a save
        {"cache.json", 3600, false},
        {"notes.json.Ab12Cd", 3600, false}, // not one of ours
        {"cache.json.Fresh1", 5, false},    // perhaps being written right now
    };
    // All files are made before the single clean-up, so a removal that reaches too far shows up in
    // the kept cases.
    for (const auto& c : cases)
        make(QString::fromLatin1(c.name), c.age);
    AppPaths::removeLeftoverSaveFiles();
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(data.filePath(QString::fromLatin1(c.name))), !c.removed)
            << c.name;
}

#include "platform/UserDefaults.h"

#include "FileSizeLimit.h"
#include "TempHome.h"
#include "Waiting.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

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
    home.writeFile("config/Vantobel/Vantobel.json", "{not json");
    EXPECT_TRUE(UserDefaults::standard().value("PlaxaTheme").isUndefined());
}

TEST(UserDefaults, EveryWriteReachesTheFileAtOnce)
{
    // The app may end without its exit handlers: nothing may wait in memory.
    TempHome home;
    const auto defaults = UserDefaults::standard();
    const auto onDisk = [&] {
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
    const auto inode = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(defaults.filePath()).constData(), &info), 0);
        return info.st_ino;
    };
    defaults.setString("s", "Berlin");
    defaults.setNumber("d", 52.52);
    defaults.setBool("b", false);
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
    UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(20));
    const auto defaults = UserDefaults::standard();
    const QString frame = QStringLiteral("0 0 1320 900 ").repeated(40);
    defaults.setString("NSWindow Frame VantobelMainWindow", frame);
    defaults.setString("AppTheme", "dark");
    QFile file(defaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        FileSizeLimit full(256);
        ASSERT_TRUE(full.active());
        defaults.setString("AppTheme", "light");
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
    for (const bool nextWrite : {false, true}) {
        SCOPED_TRACE(nextWrite ? "caught up by the next write" : "caught up by itself");
        // Long enough, when the next write is to catch up, for a retry not to come first.
        UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(nextWrite ? 60000 : 20));
        {
            FileSizeLimit full(256);
            ASSERT_TRUE(full.active());
            defaults.setString("Units", nextWrite ? "metric" : "imperial");
        }
        EXPECT_NE(saved().value("Units"), QJsonValue(nextWrite ? "metric" : "imperial"));
        if (nextWrite)
            defaults.setString("AppTheme", "light"); // the same value again
        EXPECT_TRUE(Waiting::until(
            [&] { return saved().value("Units") == QJsonValue(nextWrite ? "metric" : "imperial"); },
            2000));
        EXPECT_EQ(saved().value("AppTheme").toString(), QStringLiteral("light"));
        EXPECT_EQ(saved().value("NSWindow Frame VantobelMainWindow").toString(), frame);
    }
    UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(3000));
}

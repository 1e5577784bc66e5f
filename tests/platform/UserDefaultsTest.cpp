#include "platform/UserDefaults.h"

#include "TempHome.h"

#include <gtest/gtest.h>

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

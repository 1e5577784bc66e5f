#include "platform/ZoneNames.h"

#include "TempHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

QTimeZone zone(const char* id)
{
    return QTimeZone(QByteArray(id));
}

class ZoneNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ZoneNames::resetForTesting(); }
    void TearDown() override { ZoneNames::resetForTesting(); }

    QString path() const { return home.dataDir() + QStringLiteral("/zone-names.json"); }

    // A file as an earlier run leaves it, with made-up names that ICU would never give.
    void writeKept(const QJsonArray& names, const QString& qt = QString::fromLatin1(qVersion()))
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"qt", qt}, {"names", names}}).toJson());
    }

    static QJsonObject kept(const char* zoneId, const char* locale, const char* name)
    {
        return {{"zone", zoneId}, {"locale", locale}, {"name", name}};
    }

    TempHome home;
};

} // namespace

// A name is asked of ICU once per zone and language: later asks get the same text, and
// another zone or language is not taken for it.
TEST_F(ZoneNamesTest, ANameIsKnownForItsZoneAndLanguageOnceLookedUp)
{
    const QTimeZone newYork = zone("America/New_York");
    EXPECT_FALSE(ZoneNames::known(newYork, english));
    const QString name = ZoneNames::lookUp(newYork, english);
    EXPECT_EQ(name, newYork.displayName(QTimeZone::StandardTime, QTimeZone::ShortName, english));
    EXPECT_EQ(ZoneNames::known(newYork, english), name);
    EXPECT_FALSE(ZoneNames::known(newYork, german));
    EXPECT_FALSE(ZoneNames::known(zone("Asia/Tokyo"), english));
    // Without a file nothing outlives the run.
    EXPECT_FALSE(ZoneNames::keptInFile());
    EXPECT_FALSE(QFile::exists(path()));
}

// What one run looked up, the next one knows without asking.
TEST_F(ZoneNamesTest, TheNamesOfARunAreKnownToTheNext)
{
    ZoneNames::keepIn(path());
    EXPECT_TRUE(ZoneNames::keptInFile());
    const QString tokyo = ZoneNames::lookUp(zone("Asia/Tokyo"), german);
    const QString london = ZoneNames::lookUp(zone("Europe/London"), english);

    ZoneNames::resetForTesting();
    ZoneNames::keepIn(path());
    EXPECT_EQ(ZoneNames::known(zone("Asia/Tokyo"), german), tokyo);
    EXPECT_EQ(ZoneNames::known(zone("Europe/London"), english), london);
    EXPECT_FALSE(ZoneNames::known(zone("Asia/Tokyo"), english));
}

// A file is taken only when it is whole and of this Qt, entry by entry; an entry it lacks is
// simply asked again.
TEST_F(ZoneNamesTest, OnlyWholeEntriesOfThisQtAreTaken)
{
    const struct {
        const char* what;
        QByteArray bytes; // empty: written by writeKept with the names below
        QString qt;
        bool known;
    } cases[] = {
        {"this Qt", {}, QString::fromLatin1(qVersion()), true},
        {"another Qt", {}, QStringLiteral("5.15.2"), false},
        {"not JSON", "{\"qt\": \"", {}, false},
        {"a list", "[1, 2]", {}, false},
    };
    for (const auto& c : cases) {
        ZoneNames::resetForTesting();
        QFile::remove(path());
        if (c.bytes.isEmpty()) {
            writeKept({kept("Europe/Berlin", "en_US", "Kept Berlin"),
                       QJsonObject{{"zone", "Asia/Tokyo"}, {"locale", "en_US"}, {"name", 3}},
                       kept("Asia/Tokyo", "de_DE", "Kept Tokyo")},
                      c.qt);
        } else {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        ZoneNames::keepIn(path());
        EXPECT_EQ(ZoneNames::known(zone("Europe/Berlin"), english).has_value(), c.known) << c.what;
        if (c.known) {
            EXPECT_EQ(*ZoneNames::known(zone("Europe/Berlin"), english), "Kept Berlin");
            EXPECT_EQ(*ZoneNames::known(zone("Asia/Tokyo"), german), "Kept Tokyo");
        }
        EXPECT_FALSE(ZoneNames::known(zone("Asia/Tokyo"), english)) << c.what;
        // A damaged file is written whole again by the next lookup.
        const QString name = ZoneNames::lookUp(zone("Asia/Tokyo"), english);
        ZoneNames::resetForTesting();
        ZoneNames::keepIn(path());
        EXPECT_EQ(ZoneNames::known(zone("Asia/Tokyo"), english), name) << c.what;
    }
}

// The file keeps the latest names only; this run's answers come before an earlier run's.
TEST_F(ZoneNamesTest, TheFileKeepsTheLatestNames)
{
    writeKept({kept("Europe/Berlin", "en_US", "Kept Berlin")});
    // Looked up before the file is named: kept beside what the file holds.
    const QString cairo = ZoneNames::lookUp(zone("Africa/Cairo"), german);
    ZoneNames::keepIn(path());
    EXPECT_EQ(ZoneNames::known(zone("Africa/Cairo"), german), cairo);
    EXPECT_EQ(ZoneNames::known(zone("Europe/Berlin"), english), QStringLiteral("Kept Berlin"));
    // Asked again, ICU's answer replaces the kept one.
    const QString berlin = ZoneNames::lookUp(zone("Europe/Berlin"), english);
    EXPECT_NE(berlin, QStringLiteral("Kept Berlin"));
    EXPECT_EQ(ZoneNames::known(zone("Europe/Berlin"), english), berlin);

    const char* ids[] = {"Europe/London",    "Europe/Paris", "Europe/Berlin",   "Europe/Rome",
                         "Asia/Tokyo",       "Asia/Kolkata", "America/Chicago", "America/Denver",
                         "Australia/Sydney", "Africa/Cairo"};
    static_assert(std::size(ids) > ZoneNames::keptNames);
    for (const char* id : ids)
        ZoneNames::lookUp(zone(id), english);
    ZoneNames::resetForTesting();
    ZoneNames::keepIn(path());
    for (std::size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(ZoneNames::known(zone(ids[i]), english).has_value(),
                  i >= std::size(ids) - ZoneNames::keptNames)
            << ids[i];
    EXPECT_FALSE(ZoneNames::known(zone("Africa/Cairo"), german));
}

/*
 * Puts raw JSON values into the preference store under their literal key names, then reads them
 * through the typed getters, so the tables pin how stored values are understood. Setters are
 * checked the other way round, by looking at the raw value they left behind. The last tests fill a
 * second, older domain and run the migration, which copies what the current domain lacks and
 * leaves a flag there so that later runs do nothing.
 */
#include "platform/AppPreferences.h"
#include "platform/AppTheme.h"
#include "platform/DefaultsReading.h"
#include "platform/UserDefaults.h"

#include "TempHome.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Stores a raw value; Undefined leaves the key absent.
void store(const QString& key, const QJsonValue& value)
{
    if (!value.isUndefined())
        UserDefaults::standard().setValue(key, value);
}

// Builds a new object on each call; the tests mix several, because the two names, not the object,
// select the domain.
UserDefaults legacyDomain()
{
    return UserDefaults(QStringLiteral("Plaxa"), QStringLiteral("Plaxa"));
}

const QJsonValue absent(QJsonValue::Undefined);

} // namespace

// Numbers lose their fraction towards zero, so -2.9 gives -2, and saturate at the ends of qint64
// instead of overflowing. Text counts only when all of it, apart from spaces around it, is an
// integer: " -5 " gives -5 but "4.5" gives 0, not 4. Booleans read as 1 or 0, and null, arrays,
// objects and a missing value as 0.
TEST(DefaultsReading, IntegerReadingOfEveryStoredType)
{
    const struct {
        QJsonValue stored;
        qint64 expected;
    } cases[] = {
        {absent, 0},
        {QJsonValue(), 0},
        {7, 7},
        {-3, -3},
        {2.9, 2},
        {-2.9, -2},
        {true, 1},
        {false, 0},
        {QStringLiteral("42"), 42},
        {QStringLiteral(" -5 "), -5},
        {QStringLiteral("4.5"), 0},
        {QStringLiteral("dark"), 0},
        {QJsonArray{1}, 0},
        {QJsonObject{{"a", 1}}, 0},
        {qint64(9007199254740993), 9007199254740993}, // beyond a double's exact range
        {1e30, std::numeric_limits<qint64>::max()},
        {-1e30, std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
        EXPECT_EQ(DefaultsReading::integer(c.stored), c.expected);
    }
}

TEST(Preferences, FreshDefaults)
{
    TempHome home;
    EXPECT_EQ(AppTheme::current(), AppTheme::system);
    EXPECT_EQ(ThemeChoice::current(), ThemeChoice::slate);
    EXPECT_EQ(SurfaceTheme::current(), SurfaceTheme::slate);
    EXPECT_TRUE(AppPreferences::showHeaderStatus());
    EXPECT_EQ(AppPreferences::popoverTextSize(), PopoverTextSize::standard);
    EXPECT_EQ(AppPreferences::widgetTextOffset(), 0);
}

// The stored text has to match in case and spacing, and nothing is converted: the number 2 isn't
// taken as a position in the enum. Whatever doesn't match reads as system.
TEST(Preferences, ThemeReadsRawValuesExactly)
{
    const struct {
        QJsonValue stored;
        AppTheme expected;
    } cases[] = {
        {QStringLiteral("system"), AppTheme::system},
        {QStringLiteral("light"), AppTheme::light},
        {QStringLiteral("dark"), AppTheme::dark},
        {QStringLiteral("Dark"), AppTheme::system},
        {QStringLiteral(" dark"), AppTheme::system},
        {QStringLiteral(""), AppTheme::system},
        {2, AppTheme::system},
        {true, AppTheme::system},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so a value stored for one row can't be read by the next.
        TempHome home;
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
        store("PlaxaTheme", c.stored);
        EXPECT_EQ(AppTheme::current(), c.expected);
    }
}

// A recognized PlaxaThemeChoice decides alone. Otherwise a PlaxaMonochrome of boolean true gives
// graphite, then a PlaxaSurface of "paper" gives paper, and slate is what remains. With "Ember"
// and monochrome true, the capital letter makes the choice unknown, so the older key is asked and
// the result is graphite; with "ember" the older keys are passed over.
TEST(Preferences, ThemeChoiceFallsBackToTheLegacyKeys)
{
    const struct {
        QJsonValue choice, monochrome, surface;
        ThemeChoice expected;
    } cases[] = {
        {absent, absent, absent, ThemeChoice::slate},
        {absent, true, QStringLiteral("paper"), ThemeChoice::graphite}, // monochrome wins
        {absent, false, QStringLiteral("paper"), ThemeChoice::paper},
        {QStringLiteral("sepia"), absent, QStringLiteral("paper"), ThemeChoice::paper},
        {QStringLiteral("Ember"), true, absent, ThemeChoice::graphite},
        {QStringLiteral("ember"), true, QStringLiteral("paper"), ThemeChoice::ember},
        {QStringLiteral("liquid"), absent, absent, ThemeChoice::liquid},
        {3, absent, absent, ThemeChoice::slate},
        {absent, QStringLiteral("true"), absent, ThemeChoice::slate}, // not a Bool
        {absent, 1, absent, ThemeChoice::slate},
        {absent, absent, QStringLiteral("Paper"), ThemeChoice::slate},
        {absent, absent, QStringLiteral("slate"), ThemeChoice::slate},
    };
    for (const auto& c : cases) {
        TempHome home;
        SCOPED_TRACE(QStringLiteral("%1 / %2 / %3")
                         .arg(c.choice.toVariant().toString(), c.monochrome.toVariant().toString(),
                              c.surface.toVariant().toString())
                         .toStdString());
        store("PlaxaThemeChoice", c.choice);
        store("PlaxaMonochrome", c.monochrome);
        store("PlaxaSurface", c.surface);
        EXPECT_EQ(ThemeChoice::current(), c.expected);
    }
}

TEST(Preferences, OnlyThemesAfterPaperModifyNeutrals)
{
    std::vector<QString> modifying;
    for (const ThemeChoice choice : ThemeChoice::allCases()) {
        EXPECT_EQ(ThemeChoice::fromRawValue(choice.rawValue()), choice);
        if (choice.modifiesNeutrals())
            modifying.push_back(choice.rawValue());
    }
    // Vectors compare in order, so this also pins the order in which allCases() lists these five
    // themes.
    EXPECT_EQ(modifying,
              (std::vector<QString>{"graphite", "glacier", "ember", "liquid", "wallpaper"}));
}

TEST(Preferences, SettingThemeChoiceLeavesLegacyKeys)
{
    TempHome home;
    // On its own this value would give graphite, so reading glacier at the end shows that the new
    // key takes precedence.
    store("PlaxaMonochrome", true);
    ThemeChoice::setCurrent(ThemeChoice::glacier);
    EXPECT_EQ(UserDefaults::standard().stringValue("PlaxaThemeChoice"), QStringLiteral("glacier"));
    EXPECT_EQ(UserDefaults::standard().boolValue("PlaxaMonochrome"), true);
    EXPECT_EQ(ThemeChoice::current(), ThemeChoice::glacier);
}

TEST(Preferences, SettingThemeStoresAndAppliesTheValueReadBack)
{
    TempHome home;
    AppTheme::setCurrent(AppTheme::dark); // no applier installed: only stored
    EXPECT_EQ(UserDefaults::standard().stringValue("PlaxaTheme"), QStringLiteral("dark"));

    std::vector<AppTheme> applied;
    // The lambda holds a reference to the local vector, so it has to be taken out again before the
    // test returns; a later setCurrent() would otherwise write to a vector that is gone.
    AppTheme::setAppearanceApplier([&](AppTheme theme) { applied.push_back(theme); });
    AppTheme::setCurrent(AppTheme::light);
    AppTheme::setCurrent(AppTheme::system);
    AppTheme::setAppearanceApplier(nullptr);

    // Dark is missing because installing an applier doesn't replay the theme set earlier; each
    // later setCurrent() adds one entry.
    EXPECT_EQ(applied, (std::vector<AppTheme>{AppTheme::light, AppTheme::system}));
    EXPECT_EQ(UserDefaults::standard().stringValue("PlaxaTheme"), QStringLiteral("system"));
}

// Only a stored JSON false hides the status. The number 0 and the text "false" aren't booleans, so
// they read as true, the same as a missing key.
TEST(Preferences, ShowHeaderStatusIsTrueUnlessFalseIsStored)
{
    const struct {
        QJsonValue stored;
        bool expected;
    } cases[] = {
        {absent, true}, {true, true}, {false, false}, {0, true}, {QStringLiteral("false"), true},
    };
    for (const auto& c : cases) {
        TempHome home;
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
        store("PlaxaShowHeaderStatus", c.stored);
        EXPECT_EQ(AppPreferences::showHeaderStatus(), c.expected);
    }
}

TEST(Preferences, PopoverTextSizeReadsRawValuesExactly)
{
    const struct {
        QJsonValue stored;
        PopoverTextSize expected;
    } cases[] = {
        {QStringLiteral("large"), PopoverTextSize::large},
        {QStringLiteral("extraLarge"), PopoverTextSize::extraLarge},
        {QStringLiteral("extralarge"), PopoverTextSize::standard},
        {QStringLiteral("Large"), PopoverTextSize::standard},
        {1, PopoverTextSize::standard},
    };
    for (const auto& c : cases) {
        TempHome home;
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
        store("PlaxaPopoverTextSize", c.stored);
        EXPECT_EQ(AppPreferences::popoverTextSize(), c.expected);
    }

    // The setter's spelling has to be the one the getter accepts: "extraLarge" with a capital L,
    // as "extralarge" above reads as standard.
    TempHome home;
    AppPreferences::setPopoverTextSize(PopoverTextSize::extraLarge);
    EXPECT_EQ(UserDefaults::standard().stringValue("PlaxaPopoverTextSize"),
              QStringLiteral("extraLarge"));
    EXPECT_EQ(AppPreferences::popoverTextSize(), PopoverTextSize::extraLarge);
}

// The results follow from reading the value as an integer first and limiting it to 0 through 2
// afterwards: 1.9 is cut to 1, 2.5 to 2, the text "2" counts as 2, and 1e30 ends at 2 without
// overflowing the int.
TEST(Preferences, WidgetTextOffsetIsClamped)
{
    const struct {
        QJsonValue stored;
        int expected;
    } cases[] = {
        {absent, 0},
        {1, 1},
        {2, 2},
        {5, 2},
        {-1, 0},
        {1.9, 1},
        {2.5, 2},
        {-0.5, 0},
        {true, 1},
        {QStringLiteral("2"), 2},
        {QStringLiteral("big"), 0},
        {1e30, 2},
        {-1e30, 0},
    };
    for (const auto& c : cases) {
        TempHome home;
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString());
        store("PlaxaWidgetTextOffset", c.stored);
        EXPECT_EQ(AppPreferences::widgetTextOffset(), c.expected);
    }
}

TEST(LegacyDefaults, CopiesMissingKeysOnceAndRenamesTheWindowFrame)
{
    TempHome home;
    const UserDefaults legacy = legacyDomain();
    legacy.setString("PlaxaTheme", "dark");
    legacy.setString("NSWindow Frame PlaxaMainWindow", "10 20 1320 900 0 0 1920 1080 ");
    legacy.setInteger("PlaxaWidgetTextOffset", 2);
    legacy.setValue("PlaxaHeaderPlaceLatitude", 59.91);
    const UserDefaults current = UserDefaults::standard();
    current.setString("PlaxaTheme", "light");

    AppPreferences::migrateLegacyDefaultsIfNeeded();

    EXPECT_EQ(AppTheme::current(), AppTheme::light);
    EXPECT_EQ(current.stringValue("NSWindow Frame VantobelMainWindow"),
              QStringLiteral("10 20 1320 900 0 0 1920 1080 "));
    EXPECT_FALSE(current.contains("NSWindow Frame PlaxaMainWindow"));
    EXPECT_EQ(current.integerValue("PlaxaWidgetTextOffset"), 2);
    EXPECT_EQ(current.numberValue("PlaxaHeaderPlaceLatitude"), 59.91);
    // This flag, not the presence of the copied keys, is what stops the second run below from
    // copying again.
    EXPECT_EQ(current.boolValue("VantobelMigratedLegacyDefaults"), true);
    // The legacy domain is left as it was.
    EXPECT_EQ(legacy.keys().size(), 4);
    EXPECT_EQ(legacy.stringValue("PlaxaTheme"), QStringLiteral("dark"));

    // A second launch copies nothing, even with the copied keys gone.
    current.remove("PlaxaTheme");
    current.remove("NSWindow Frame VantobelMainWindow");
    AppPreferences::migrateLegacyDefaultsIfNeeded();
    EXPECT_FALSE(current.contains("PlaxaTheme"));
    EXPECT_FALSE(current.contains("NSWindow Frame VantobelMainWindow"));
}

TEST(LegacyDefaults, CurrentWindowFrameIsNotOverwritten)
{
    TempHome home;
    // The old frame would be copied to the new name, so it is the new name that has to be checked
    // for an existing value.
    legacyDomain().setString("NSWindow Frame PlaxaMainWindow", "legacy");
    UserDefaults::standard().setString("NSWindow Frame VantobelMainWindow", "current");
    AppPreferences::migrateLegacyDefaultsIfNeeded();
    EXPECT_EQ(UserDefaults::standard().stringValue("NSWindow Frame VantobelMainWindow"),
              QStringLiteral("current"));
}

TEST(LegacyDefaults, MissingLegacyDomainOnlySetsTheFlag)
{
    TempHome home;
    AppPreferences::migrateLegacyDefaultsIfNeeded();
    EXPECT_EQ(UserDefaults::standard().keys(), QStringList{"VantobelMigratedLegacyDefaults"});
    EXPECT_FALSE(legacyDomain().exists());

    // A legacy domain that appears later is never read.
    legacyDomain().setString("PlaxaTheme", "dark");
    AppPreferences::migrateLegacyDefaultsIfNeeded();
    EXPECT_FALSE(UserDefaults::standard().contains("PlaxaTheme"));
}

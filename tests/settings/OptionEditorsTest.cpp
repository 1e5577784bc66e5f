/*
 * Opens settings editors on stored configs and checks what apply() writes back. A test builds an
 * editor, may change a control, and applies it to a copy of a config; the result must hold what
 * the editor shows and keep what it has no control for. Editors are made directly when a test
 * needs their controls, and through WidgetEditors::make when the kind of widget is enough.
 */
#include "look/ClosureButton.h"
#include "settings/WidgetEditors.h"
#include "tiles/ListEditors.h"
#include "tiles/SystemEditor.h"
#include "widgets/fun/FortuneCookieEditor.h"
#include "widgets/fun/HoroscopeEditor.h"
#include "widgets/hackernews/HackerNewsEditor.h"
#include "widgets/network/GeoIPEditor.h"
#include "widgets/news/NewsTickerEditor.h"
#include "widgets/weathermaps/YearPlaxaEditor.h"
#include "widgets/words/WordOfDayEditor.h"

#include "TempHome.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The config is taken by value, so the caller's copy is never changed and the same stored config
// can be applied to again and again. Without one, the editor writes into an empty config.
WidgetConfig applied(SettingsEditor& editor, WidgetConfig config = {})
{
    editor.apply(config);
    return config;
}

// The returned pointer owns the editor. Used as a temporary it lasts to the end of the full
// expression, which is long enough for applied() to return its own copy.
std::unique_ptr<SettingsEditor> editorFor(WidgetKind kind, const WidgetConfig& config = {})
{
    WidgetSpec spec;
    spec.kind = kind;
    return std::unique_ptr<SettingsEditor>(WidgetEditors::make(spec, config));
}

} // namespace

TEST(OptionEditorsTest, UntouchedEditorsWriteTheirDefaultsExplicitly)
{
    TempHome home;
    // A slot that was left empty would not equal a default config, so these lines prove that the
    // defaults were really written.
    EXPECT_EQ(applied(*editorFor(WidgetKind::newsTicker)).newsTicker, NewsTickerConfig{});
    EXPECT_EQ(applied(*editorFor(WidgetKind::moon)).moon, MoonConfig{});
    EXPECT_EQ(applied(*editorFor(WidgetKind::system)).system, SystemConfig{});
    EXPECT_EQ(applied(*editorFor(WidgetKind::animalOfDay)).animalOfDay, AnimalConfig{});
    EXPECT_EQ(applied(*editorFor(WidgetKind::seismicPulse)).seismic, SeismicConfig{});
    EXPECT_EQ(applied(*editorFor(WidgetKind::tarot)).tarot, TarotConfig{});

    // Every apply replaces only its own slot.
    WidgetConfig other;
    // The calculator editor has no business with the links, so comparing the whole config shows
    // that it left them alone.
    other.links = std::vector<WidgetConfig::Link>{};
    other.calculator = CalculatorConfig{CalculatorStyle::neon};
    WidgetConfig saved = applied(*editorFor(WidgetKind::calculator, other), other);
    EXPECT_EQ(saved, other);
}

TEST(OptionEditorsTest, StoredNumbersOpenOnThePresetAtOrAboveAndSaveWhatIsShown)
{
    TempHome home;
    // A value between presets goes up to the next one: 90 seconds opens as 2 minutes and 45 as 1
    // minute. Below the lowest it takes the lowest, and 1000, above the highest, falls back to 5
    // minutes.
    const std::pair<qint64, const char*> rotations[] = {
        {90, "2 minutes"}, {45, "1 minute"}, {5, "30 seconds"}, {1000, "5 minutes"}};
    for (const auto& [seconds, title] : rotations) {
        NewsTickerConfig config;
        config.rotateSeconds = seconds;
        NewsTickerEditor editor(config);
        EXPECT_EQ(editor.rotationPopup()->currentText(), QString::fromUtf8(title)) << seconds;
        // None of the four values is a preset, so saving without a touch must still change the
        // number to the one shown.
        EXPECT_NE(applied(editor).newsTicker->rotateSeconds, seconds);
    }
    // The same rule with other presets; 15 is one of them and stays as it is.
    const std::pair<qint64, const char*> refreshes[] = {
        {20, "30 seconds"}, {2, "5 seconds"}, {600, "1 minute"}, {15, "15 seconds"}};
    for (const auto& [seconds, title] : refreshes) {
        SystemConfig config;
        config.refreshSeconds = seconds;
        SystemEditor editor(config);
        EXPECT_EQ(editor.refreshPopup()->currentText(), QString::fromUtf8(title)) << seconds;
    }
    // Process counts go the other way: 5 is saved as 4 although 6 is on offer, and 8 comes down to
    // 6.
    for (const auto& [count, saved] : {std::pair{5, 4}, std::pair{8, 6}, std::pair{6, 6}}) {
        SystemConfig config;
        config.processCount = count;
        SystemEditor editor(config);
        EXPECT_EQ(applied(editor).system->processCount, saved) << count;
    }
}

TEST(OptionEditorsTest, HoroscopeListsTheTwelveSignsWithTheirDates)
{
    TempHome home;
    HoroscopeEditor editor(HoroscopeConfig{ZodiacSign::leo});
    ASSERT_EQ(editor.signPopup()->count(), 12);
    // The character after the sign asks for its plain text form instead of an emoji. With the
    // count of twelve, the first and last entries pin both ends of the list.
    EXPECT_EQ(editor.signPopup()->itemText(0),
              QStringLiteral("\u2648\uFE0E  Aries · Mar 21 – Apr 19"));
    EXPECT_TRUE(
        editor.signPopup()->itemText(11).endsWith(QStringLiteral("Pisces · Feb 19 – Mar 20")));
    EXPECT_EQ(applied(editor).horoscope->sign, ZodiacSign::leo);
}

TEST(CompositeEditorsTest, WordAndFortuneOffsetsSurviveSaveUnlessReset)
{
    TempHome home;
    WidgetConfig stored;
    stored.wordOfDay = WordOfDayConfig{};
    // An offset that is not zero, so that a save which dropped it would show.
    stored.wordOfDay->wordOffset = 7;
    stored.fortune = FortuneCookieConfig{};
    stored.fortune->offset = 3;
    stored.fortune->showsLuckyNumbers = false;
    {
        WordOfDayEditor editor(*stored.wordOfDay);
        EXPECT_EQ(applied(editor, stored).wordOfDay->wordOffset, 7);
        // Reset takes effect at the next apply. The stored config still says 7, so the zero can
        // only come from the editor.
        editor.resetButton()->click();
        EXPECT_EQ(applied(editor, stored).wordOfDay->wordOffset, 0);
    }
    {
        FortuneCookieEditor editor(*stored.fortune);
        const WidgetConfig saved = applied(editor, stored);
        EXPECT_EQ(saved.fortune->offset, 3);
        EXPECT_FALSE(saved.fortune->showsLuckyNumbers);
        editor.resetButton()->click();
        EXPECT_EQ(applied(editor, stored).fortune->offset, 0);
    }
    WordOfDayEditor fresh(WordOfDayConfig{});
    ASSERT_EQ(fresh.levelPopup()->count(), 5);
    EXPECT_EQ(fresh.levelPopup()->itemText(0), QStringLiteral("Beginner · 101–103 · 320 words"));
    EXPECT_EQ(fresh.levelPopup()->itemText(4), QStringLiteral("Advanced · 365 words"));
    EXPECT_EQ(applied(fresh).wordOfDay, WordOfDayConfig{});
}

TEST(CompositeEditorsTest, LookupHistoryIsErasedOnlyWhenRememberingIsOff)
{
    TempHome home;
    WidgetConfig stored;
    stored.geoIP = GeoIPConfig{};
    GeoIPHistoryEntry entry;
    entry.query = QStringLiteral("1.1.1.1");
    stored.geoIP->history = {entry};
    GeoIPEditor editor(*stored.geoIP);
    // While remembering is left on, the entry passes through. Clearing the check erases the list
    // on apply, and only in the copy that is returned.
    EXPECT_EQ(applied(editor, stored).geoIP->history.size(), 1u);
    editor.historyCheck()->setChecked(false);
    const WidgetConfig saved = applied(editor, stored);
    EXPECT_FALSE(saved.geoIP->remembersHistory);
    EXPECT_TRUE(saved.geoIP->history.empty());
}

TEST(CompositeEditorsTest, HackerNewsKeepsTheTileTabAndYearGridKeepsTheYear)
{
    TempHome home;
    WidgetConfig stored;
    // The editor receives the whole config and not just this slot. The tab must come back as it
    // was stored, even when the style changes.
    stored.hackerNews = HackerNewsConfig{HackerNewsStyle::phosphor, HackerNewsTab::ask};
    HackerNewsEditor news(stored);
    news.stylePopup()->setCurrentIndex(1);
    WidgetConfig saved = applied(news, stored);
    EXPECT_EQ(saved.hackerNews->tab, HackerNewsTab::ask);
    EXPECT_EQ(saved.hackerNews->style, HackerNewsStyle::bbs);
    // The stored config had no feeds; apply fills that slot as well, with a single one.
    ASSERT_TRUE(saved.feeds);
    EXPECT_EQ(saved.feeds->size(), 1u);
    EXPECT_EQ(applied(*editorFor(WidgetKind::pulse)).hackerNews->tab, HackerNewsTab::front);

    WidgetConfig year;
    year.yearPlaxaYear = 2019;
    YearPlaxaEditor grid(year);
    EXPECT_FALSE(grid.compareCheck()->isChecked());
    saved = applied(grid, year);
    // The stored config never set this, so the unchecked box has to be written out as false.
    EXPECT_EQ(saved.compareWithPreviousYear, false);
    EXPECT_EQ(saved.yearPlaxaYear, 2019);
    // Neither was set above, so both were filled in by apply.
    EXPECT_TRUE(saved.place && saved.usesCelsius);
}

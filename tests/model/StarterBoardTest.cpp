/*
 * Pins the contents of the built-in sample layouts and boards, and the way a starter board is
 * recognised among existing ones. expectLayout compares a built layout with a table of titles,
 * widget kinds and spans, leaving ids out because they differ from build to build. identifiers
 * gathers those ids so that separate builds can be shown to share none. The later tests go through
 * StarterBoard, checking its raw values, the boards it makes and its isPresent rule.
 */
#include "model/StarterBoard.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using Row = std::pair<WidgetKind, qint64>;
// One expected section: its title and its widgets in order, each given as a kind and a span.
struct SectionRow {
    const char* title;
    std::vector<Row> widgets;
};

// Widget settings and ids are not compared here, so tests that care about them check them
// separately. The ASSERTs guard the indexing below; a failing one leaves only this helper, and the
// calling test carries on.
void expectLayout(const DashboardLayout& layout, const std::vector<SectionRow>& expected)
{
    ASSERT_EQ(layout.sections.size(), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
        const DashboardSection& section = layout.sections[s];
        SCOPED_TRACE(expected[s].title);
        EXPECT_EQ(section.title, QString::fromUtf8(expected[s].title));
        ASSERT_EQ(section.widgets.size(), expected[s].widgets.size());
        for (std::size_t w = 0; w < section.widgets.size(); ++w) {
            EXPECT_EQ(section.widgets[w].kind, expected[s].widgets[w].first);
            EXPECT_EQ(section.widgets[w].span, expected[s].widgets[w].second);
        }
    }
}

// Every id in a board, so that two builds can be checked for sharing none.
QSet<QUuid> identifiers(const DashboardBoard& board)
{
    // Starts with the board's own id, so two boards sharing nothing but that would still
    // intersect.
    QSet<QUuid> ids{board.id};
    for (const auto& section : board.layout.sections) {
        ids.insert(section.id);
        for (const auto& widget : section.widgets)
            ids.insert(widget.id);
    }
    return ids;
}

// Expected form of DashboardLayout::sample(), shared by the tests of the layout itself, of
// repeated builds and of the first-run collection. A change to that sample has to be made here
// once.
const std::vector<SectionRow> today{
    {"Briefing & Sky", {{WidgetKind::weather, 6}, {WidgetKind::temperatureMap, 6}}},
    {"Desk & Machine",
     {{WidgetKind::calendar, 6},
      {WidgetKind::clock, 6},
      {WidgetKind::tasks, 6},
      {WidgetKind::system, 6}}},
};

TEST(SampleLayouts, HoldTheirSectionsAndWidgets)
{
    expectLayout(DashboardLayout::sample(), today);
    expectLayout(DashboardLayout::marketsSample(),
                 {{"Markets & Machine", {{WidgetKind::stocks, 12}}},
                  {"Money", {{WidgetKind::crypto, 12}, {WidgetKind::currency, 12}}}});
    expectLayout(DashboardLayout::newsDeskSample(), {{"Front Page", {{WidgetKind::newsTicker, 12}}},
                                                     {"Hacker News", {{WidgetKind::pulse, 12}}}});
    expectLayout(
        DashboardLayout::curiositiesSample(),
        {{"Daily Draw", {{WidgetKind::tarot, 6}, {WidgetKind::horoscope, 6}}},
         {"Little Wonders", {{WidgetKind::wordOfDay, 6}, {WidgetKind::magicEightBall, 6}}}});
    // The plain samples carry no widget settings; only the kiosk sample presets any.
    for (const auto& layout :
         {DashboardLayout::sample(), DashboardLayout::marketsSample(),
          DashboardLayout::newsDeskSample(), DashboardLayout::curiositiesSample()})
        for (const auto& section : layout.sections)
            for (const auto& widget : section.widgets)
                EXPECT_FALSE(widget.config);
}

TEST(SampleLayouts, AreBuiltAfreshEachTime)
{
    const DashboardLayout first = DashboardLayout::sample();
    const DashboardLayout second = DashboardLayout::sample();
    expectLayout(second, today);
    // Both layouts have just the same sections, kinds and spans, so the inequality has to come
    // from what expectLayout skips, such as the ids.
    EXPECT_NE(first, second);
    const DashboardBoard a{QUuid::createUuid(), "a", first, BoardKind::grid, {}};
    const DashboardBoard b{QUuid::createUuid(), "b", second, BoardKind::grid, {}};
    EXPECT_FALSE(identifiers(a).intersects(identifiers(b)));
    // The ids must be new for the kiosk board as well, whatever unit is passed; reusing them would
    // give two boards the same widget ids.
    EXPECT_FALSE(identifiers(DashboardBoard::kioskSample(std::nullopt, std::nullopt))
                     .intersects(identifiers(DashboardBoard::kioskSample(std::nullopt, true))));
}

TEST(SampleLayouts, FirstRunCollectionIsOneActiveTodayBoard)
{
    const DashboardCollection collection = DashboardCollection::sample();
    ASSERT_EQ(collection.boards.size(), 1u);
    const DashboardBoard& board = collection.boards[0];
    // The active id has to name the one board there is, otherwise the collection would point at
    // nothing.
    EXPECT_EQ(collection.activeBoardID, board.id);
    EXPECT_EQ(collection.version, 2);
    EXPECT_EQ(board.name, "Today");
    EXPECT_EQ(board.kind, BoardKind::grid);
    EXPECT_FALSE(board.kiosk);
    expectLayout(board.layout, today);
}

TEST(SampleLayouts, KioskSamplePresetsTheWeatherWidgetFromTheHomePlace)
{
    const Place home{"Bergen", 60.39, 5.32};
    const DashboardBoard withHome = DashboardBoard::kioskSample(home, false);
    EXPECT_EQ(withHome.name, "Kiosk");
    EXPECT_EQ(withHome.kind, BoardKind::kiosk);
    EXPECT_EQ(withHome.kiosk, KioskConfig::defaultConfig());
    expectLayout(withHome.layout, {{"Playlist",
                                    {{WidgetKind::weather, 12},
                                     {WidgetKind::seismicPulse, 12},
                                     {WidgetKind::currency, 12},
                                     {WidgetKind::clock, 12}}}});
    const auto& widgets = withHome.layout.sections[0].widgets;
    // Built by hand rather than read back from the sample, so that a stray extra setting in the
    // preset shows up as a difference.
    WidgetConfig expected;
    expected.place = home;
    // The false passed to kioskSample must arrive as a set value of false, which is different from
    // leaving the unit unset.
    expected.usesCelsius = false;
    EXPECT_EQ(widgets[0].config, expected);
    for (std::size_t i = 1; i < widgets.size(); ++i)
        EXPECT_FALSE(widgets[i].config);

    // With no unit given, the place is still preset but usesCelsius stays empty.
    expected.usesCelsius.reset();
    EXPECT_EQ(DashboardBoard::kioskSample(home, std::nullopt).layout.sections[0].widgets[0].config,
              expected);
    // Without a home place the settings are there but empty, whatever the unit.
    EXPECT_EQ(DashboardBoard::kioskSample(std::nullopt, true).layout.sections[0].widgets[0].config,
              WidgetConfig{});
}

TEST(StarterBoard, MakesItsBoard)
{
    TempHome home;
    const auto all = StarterBoard::allCases();
    // Both arrays run parallel to allCases(), so the order of the cases is fixed by this test too.
    // The raw value and the board name are different texts: "newsDesk" makes a board called "News
    // Desk".
    const char* keys[] = {"today", "markets", "newsDesk", "kiosk", "curiosities"};
    const char* names[] = {"Today", "Markets", "News Desk", "Kiosk", "Curiosities"};
    // Has to stop the test on a mismatch, since the loop indexes the two five-element arrays by
    // the position in all.
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), QLatin1String(keys[i]));
        const DashboardBoard board = all[i].makeBoard();
        EXPECT_EQ(board.name, QLatin1String(names[i]));
        EXPECT_EQ(board.kind, all[i] == StarterBoard::kiosk ? BoardKind::kiosk : BoardKind::grid);
        EXPECT_EQ(board.kiosk.has_value(), all[i] == StarterBoard::kiosk);
        // A second makeBoard call on the same starter must give another id, so that adding a
        // starter twice yields two distinct boards.
        EXPECT_NE(all[i].makeBoard().id, board.id);
    }
    const DashboardBoard markets = StarterBoard(StarterBoard::markets).makeBoard();
    ASSERT_EQ(markets.layout.sections.size(), 2u);
    EXPECT_EQ(markets.layout.sections[0].title, "Markets & Machine");
    EXPECT_EQ(markets.layout.sections[1].title, "Money");
    // A set drops equal values, so a size of five proves that the cases are distinct under both
    // equality and hashing.
    EXPECT_EQ(QSet<StarterBoard>(all.begin(), all.end()).size(), 5);
}

TEST(StarterBoard, IsPresentByNameIgnoringCaseOnly)
{
    // The layout and kiosk settings stay empty even for a kiosk board, so a match can rest only on
    // the name or the kind.
    auto board = [](const char* name, BoardKind kind = BoardKind::grid) {
        return DashboardBoard{QUuid::createUuid(), QString::fromUtf8(name), {}, kind, {}};
    };
    struct Case {
        StarterBoard starter;
        DashboardBoard board;
        bool present;
    };
    // Names are compared with the board name, not the raw value: "news desk" matches and
    // "NewsDesk" does not. Only case is ignored, so the trailing space in "Today " prevents a
    // match. The kind does not matter for the ordinary starters, but the kiosk starter is also
    // present when a board of kiosk kind has another name, as "Lobby" shows.
    for (const Case& c : {
             Case{StarterBoard::today, board("today"), true},
             Case{StarterBoard::today, board("TODAY", BoardKind::kiosk), true},
             Case{StarterBoard::today, board("Today "), false},
             Case{StarterBoard::today, board("Today board"), false},
             Case{StarterBoard::kiosk, board("Lobby", BoardKind::kiosk), true},
             Case{StarterBoard::kiosk, board("kiosk"), true},
             Case{StarterBoard::kiosk, board("Lobby"), false},
             Case{StarterBoard::newsDesk, board("news desk"), true},
             Case{StarterBoard::newsDesk, board("NewsDesk"), false},
             Case{StarterBoard::markets, board("Markets", BoardKind::kiosk), true},
             Case{StarterBoard::curiosities, board("Curiosities!"), false},
         }) {
        SCOPED_TRACE((c.starter.rawValue() + " / " + c.board.name).toStdString());
        // The unrelated board comes first, so a check that looked only at the first board would
        // fail.
        EXPECT_EQ(c.starter.isPresent({board("Other"), c.board}), c.present);
    }
    for (const StarterBoard starter : StarterBoard::allCases())
        EXPECT_FALSE(starter.isPresent({}));
}

} // namespace

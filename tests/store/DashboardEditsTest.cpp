/*
 * Checks the DashboardEdits functions, which change a DashboardCollection in place and report
 * through an EditResult what happened: whether anything changed, which ids are new or gone, and
 * what is left to do, such as saving the cache or loading widgets. Tests build a small collection
 * with the helpers at the top, run an edit and compare both the collection and the result. Refused
 * edits are often compared with a copy taken beforehand. Many edits act on the active board, so
 * the helpers make the first board active, and tests that need something else change that
 * afterwards.
 */
#include "store/DashboardEdits.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <initializer_list>

using namespace DashboardEdits;

namespace {

// Stores the span as given, without clamping, so that tests can start from values such as 1 or 20.
// The id is new on each call.
WidgetSpec spec(WidgetKind kind, qint64 span = 6, std::optional<WidgetConfig> config = {})
{
    return WidgetSpec{QUuid::createUuid(), kind, span, std::move(config)};
}

// Each section gets its own id, so two sections with the same title can still be told apart.
DashboardSection sectionOf(const QString& title, std::vector<WidgetSpec> widgets = {})
{
    return DashboardSection{QUuid::createUuid(), title, std::move(widgets)};
}

// The kiosk settings stay empty even for BoardKind::kiosk; tests that need them fill them in.
DashboardBoard boardOf(const QString& name, std::vector<DashboardSection> sections = {},
                       BoardKind kind = BoardKind::grid)
{
    return DashboardBoard{QUuid::createUuid(), name, DashboardLayout{std::move(sections)}, kind,
                          std::nullopt};
}

// Boards with the given names, the first active.
DashboardCollection named(std::initializer_list<const char*> names)
{
    DashboardCollection collection;
    for (const char* name : names)
        collection.boards.push_back(boardOf(QString::fromUtf8(name)));
    // With no names the active id stays null and the collection has no board at all.
    // withSections({}) differs: it has one active board without sections.
    if (!collection.boards.empty())
        collection.activeBoardID = collection.boards.front().id;
    return collection;
}

// One active grid board with the given sections.
DashboardCollection withSections(std::vector<DashboardSection> sections)
{
    DashboardCollection collection;
    collection.boards.push_back(boardOf(QStringLiteral("Today"), std::move(sections)));
    collection.activeBoardID = collection.boards.front().id;
    return collection;
}

std::vector<QString> boardNames(const DashboardCollection& collection)
{
    std::vector<QString> names;
    for (const auto& board : collection.boards)
        names.push_back(board.name);
    return names;
}

std::vector<QString> sectionTitles(const DashboardLayout& layout)
{
    std::vector<QString> titles;
    for (const auto& section : layout.sections)
        titles.push_back(section.title);
    return titles;
}

// Lists ids in reading order: sections from the top, then the widgets within each. removedWidgets
// and freshWidgets are compared with this vector directly, so their order matters too.
std::vector<QUuid> widgetIDs(const DashboardLayout& layout)
{
    std::vector<QUuid> ids;
    for (const auto& section : layout.sections) {
        for (const auto& widget : section.widgets)
            ids.push_back(widget.id);
    }
    return ids;
}

// The widgets of each section, as letters of the names given to them by `letters`.
std::vector<QString> shape(const DashboardLayout& layout, const std::map<QUuid, char>& letters)
{
    // An empty section becomes an empty string, so the result also shows how many sections there
    // are and where the empty ones stand.
    std::vector<QString> out;
    for (const auto& section : layout.sections) {
        QString row;
        // at throws for an id without a letter, so a widget that got a new id during a move would
        // make the test fail.
        for (const auto& widget : section.widgets)
            row += QLatin1Char(letters.at(widget.id));
        out.push_back(row);
    }
    return out;
}

// Only for collections whose active id names a board: the index is dereferenced unchecked. The
// result points into the boards vector and must not be kept across an edit that adds or removes
// boards.
const DashboardLayout& activeLayout(const DashboardCollection& collection)
{
    return collection.boards[*activeBoardIndex(collection)].layout;
}

// Builds the vector type that boardNames and sectionTitles return, so one comparison checks
// number, order and spelling.
std::vector<QString> qs(std::initializer_list<const char*> texts)
{
    std::vector<QString> out;
    for (const char* text : texts)
        out.push_back(QString::fromUtf8(text));
    return out;
}

// The place handed to kiosk boards. It is passed with a flag for the unit: {home, true} stands for
// this place in Celsius.
const Place home{QStringLiteral("Lisbon"), 38.72, -9.14};

} // namespace

// ---------------------------------------------------------------- names

TEST(BoardNames, AreTrimmedAndMadeUnique)
{
    struct Row {
        std::initializer_list<const char*> existing;
        const char* name;
        const char* expected;
    };
    // " Today " is trimmed to "Today"; that and "Today 2" are taken, so the result is "Today 3".
    // The first free number from 2 on is used, not the one after the highest: with "Today" and
    // "Today 3" stored, the answer is "Today 2". A name with nothing left after trimming becomes
    // "Untitled", which is then made unique in the same way.
    const Row rows[] = {
        {{"Today", "Today 2"}, " Today ", "Today 3"},
        {{"Today", "Today 2"}, "today", "today"}, // names compare case-sensitively
        {{"Today", "Today 3"}, "Today", "Today 2"},
        {{}, "  \n\t ", "Untitled"},
        {{"Untitled"}, "", "Untitled 2"},
        {{" Today"}, "Today", "Today"}, // stored names are not trimmed for the comparison
        {{"Desk  Left"}, "Desk Left", "Desk Left"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(uniqueBoardName(named(row.existing), QString::fromUtf8(row.name)),
                  QString::fromUtf8(row.expected));
    }
}

TEST(BoardNames, IgnoreTheExcludedBoard)
{
    const DashboardCollection collection = named({"Today", "Markets"});
    // A board must not clash with itself. With board 0 left out only "Markets" remains and "Today"
    // is free; with board 1 left out, board 0 still holds "Today" and the answer is "Today 2".
    EXPECT_EQ(uniqueBoardName(collection, QStringLiteral("Today"), collection.boards[0].id),
              QStringLiteral("Today"));
    EXPECT_EQ(uniqueBoardName(collection, QStringLiteral("Today"), collection.boards[1].id),
              QStringLiteral("Today 2"));
}

// ---------------------------------------------------------------- adding and selecting

TEST(AddBoard, AppendsAUniqueGridBoardAndMakesItActive)
{
    DashboardCollection collection = named({"Today", "Today 2"});
    // Starts below 2 to show that adding a board raises the version to 2. The next test starts at
    // 5 and expects 5, so the version is raised but not lowered.
    collection.version = 1;
    const EditResult result = addBoard(collection, QStringLiteral(" Today "));

    ASSERT_TRUE(result.changed);
    ASSERT_TRUE(result.newBoard);
    EXPECT_TRUE(result.primeSchedules);
    // Adding a board takes no widget away and asks for no cache save. Deleting a board, a section
    // or a widget does, as the tests further down expect.
    EXPECT_FALSE(result.saveCache);
    ASSERT_EQ(collection.boards.size(), 3u);
    // Taken after the edit: appending may move the boards in memory, which would leave an earlier
    // reference dangling.
    const DashboardBoard& added = collection.boards.back();
    EXPECT_EQ(added.id, *result.newBoard);
    EXPECT_EQ(added.name, QStringLiteral("Today 3"));
    EXPECT_EQ(added.kind, BoardKind::grid);
    EXPECT_FALSE(added.kiosk);
    EXPECT_TRUE(added.layout.sections.empty());
    EXPECT_EQ(collection.activeBoardID, added.id);
    EXPECT_EQ(collection.version, 2);
}

TEST(AddBoard, KeepsANewerVersion)
{
    DashboardCollection collection = named({"Today"});
    collection.version = 5;
    addBoard(collection, QStringLiteral("Desk"));
    EXPECT_EQ(collection.version, 5);
}

TEST(AddKioskBoard, AppendsTheSamplePlaylistUnderAUniqueName)
{
    DashboardCollection collection = named({"Today", "Kiosk"});
    // "Kiosk" is taken, so the new board becomes "Kiosk 2". Apart from its name it depends only on
    // the place and unit passed in.
    const EditResult result = addKioskBoard(collection, QStringLiteral("Kiosk"), {home, true});

    ASSERT_TRUE(result.newBoard);
    const DashboardBoard& added = collection.boards.back();
    EXPECT_EQ(added.name, QStringLiteral("Kiosk 2"));
    EXPECT_EQ(added.kind, BoardKind::kiosk);
    EXPECT_EQ(added.kiosk, KioskConfig::defaultConfig());
    EXPECT_EQ(collection.activeBoardID, added.id);
    ASSERT_EQ(sectionTitles(added.layout), qs({"Playlist"}));
    // The first panel shows the weather. The place and unit end up in its own configuration, not
    // in the board's settings.
    const WidgetSpec& weather = added.layout.sections[0].widgets[0];
    EXPECT_EQ(weather.kind, WidgetKind::weather);
    ASSERT_TRUE(weather.config);
    EXPECT_EQ(weather.config->place, home);
    EXPECT_EQ(weather.config->usesCelsius, true);
}

TEST(SelectBoard, ActivatesAnotherExistingBoardOnly)
{
    DashboardCollection collection = named({"Today", "Markets"});
    const DashboardCollection before = collection;

    // Neither the board that is already active nor an unknown id is a change. The comparison below
    // shows that the active id was left alone in both cases.
    EXPECT_FALSE(selectBoard(collection, collection.boards[0].id).changed);
    EXPECT_FALSE(selectBoard(collection, QUuid::createUuid()).changed);
    EXPECT_EQ(collection, before);

    const EditResult result = selectBoard(collection, collection.boards[1].id);
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.primeSchedules);
    // Switching boards also ends a forced refresh that was under way; a refused selection reports
    // no change at all.
    EXPECT_TRUE(result.endForcedRefresh);
    EXPECT_EQ(collection.activeBoardID, collection.boards[1].id);
}

// ---------------------------------------------------------------- duplicating

TEST(DuplicateBoard, InsertsEachCopyRightAfterTheSource)
{
    DashboardCollection collection = named({"Today", "Markets"});
    const QUuid source = collection.boards[0].id;

    // Both copies go to index 1, right after the source. The first call gives Today, Today Copy,
    // Markets. The second finds "Today Copy" taken, uses "Today Copy 2" and pushes the first copy
    // on to index 2.
    const EditResult first = duplicateBoard(collection, source);
    const EditResult second = duplicateBoard(collection, source);

    EXPECT_EQ(boardNames(collection), qs({"Today", "Today Copy 2", "Today Copy", "Markets"}));
    ASSERT_TRUE(first.newBoard && second.newBoard);
    EXPECT_EQ(collection.boards[2].id, *first.newBoard);
    EXPECT_EQ(collection.boards[1].id, *second.newBoard);
    // The latest copy is active, even though it is not the last board in the list.
    EXPECT_EQ(collection.activeBoardID, *second.newBoard);
    EXPECT_TRUE(second.primeSchedules);
}

TEST(DuplicateBoard, CopiesLayoutWithFreshIdsAndClampedSpans)
{
    WidgetConfig config;
    config.symbols = qs({"AAPL"});
    // The spans 1 and 20 lie outside the range of 2 to 12. The copy must hold 2 and 12, while the
    // source keeps its values. The empty section checks that sections without widgets are copied
    // too.
    DashboardCollection collection =
        withSections({sectionOf(QStringLiteral("Markets"),
                                {spec(WidgetKind::stocks, 1, config), spec(WidgetKind::clock, 20)}),
                      sectionOf(QStringLiteral("Empty"))});
    // A copy by value, because inserting the duplicate may move the boards in memory. It also
    // serves at the end to show that the source did not change.
    const DashboardBoard source = collection.boards[0];

    const EditResult result = duplicateBoard(collection, source.id);
    ASSERT_TRUE(result.newBoard);
    const DashboardBoard& copy = collection.boards[1];

    EXPECT_EQ(sectionTitles(copy.layout), qs({"Markets", "Empty"}));
    EXPECT_NE(copy.layout.sections[0].id, source.layout.sections[0].id);
    const auto& widgets = copy.layout.sections[0].widgets;
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[0].kind, WidgetKind::stocks);
    EXPECT_EQ(widgets[0].span, 2);
    EXPECT_EQ(widgets[0].config, config);
    EXPECT_EQ(widgets[1].span, 12);
    // Ids have to differ, or an edit or look-up by id could not tell the copy's widget from the
    // source's.
    EXPECT_NE(widgets[0].id, source.layout.sections[0].widgets[0].id);
    EXPECT_EQ(copy.kind, BoardKind::grid);
    EXPECT_FALSE(copy.kiosk);
    // The source is left as it was.
    EXPECT_EQ(collection.boards[0], source);
}

TEST(DuplicateBoard, RekeysKioskDurationsAndDropsThoseOfMissingPanels)
{
    DashboardBoard kiosk =
        boardOf(QStringLiteral("Kiosk"),
                {sectionOf(QStringLiteral("Playlist"),
                           {spec(WidgetKind::clock, 12), spec(WidgetKind::weather, 12)})},
                BoardKind::kiosk);
    const QUuid clock = kiosk.layout.sections[0].widgets[0].id;
    // An id that no widget on the board has, so its duration belongs to a missing panel.
    const QUuid gone = QUuid::createUuid();
    // A default of 40 seconds without looping differs from the default settings, 15 seconds with
    // looping, so a copy that fell back to the defaults would be noticed. Durations are keyed by
    // the text of a widget's id.
    kiosk.kiosk = KioskConfig{40,
                              KioskTransition::zoom,
                              false,
                              {{json::uuidText(clock), 30}, {json::uuidText(gone), 90}}};
    DashboardCollection collection;
    collection.boards = {kiosk};
    collection.activeBoardID = kiosk.id;

    duplicateBoard(collection, kiosk.id);
    const DashboardBoard& copy = collection.boards[1];
    ASSERT_TRUE(copy.kiosk);
    EXPECT_EQ(copy.kind, BoardKind::kiosk);
    EXPECT_EQ(copy.kiosk->defaultDurationSeconds, 40);
    EXPECT_EQ(copy.kiosk->transition, KioskTransition::zoom);
    EXPECT_FALSE(copy.kiosk->loops);
    // The copied clock has a new id, so its 30 seconds must be found under the new key. An entry
    // still under the old key would match no panel of the copy, and the 90 seconds of the missing
    // panel must not be copied.
    const QUuid copiedClock = copy.layout.sections[0].widgets[0].id;
    EXPECT_EQ(copy.kiosk->durations,
              (std::map<QString, qint64>{{json::uuidText(copiedClock), 30}}));
}

TEST(DuplicateBoard, OfAnUnknownBoardChangesNothing)
{
    DashboardCollection collection = named({"Today"});
    const DashboardCollection before = collection;
    const EditResult result = duplicateBoard(collection, QUuid::createUuid());
    EXPECT_FALSE(result.changed);
    EXPECT_FALSE(result.newBoard);
    EXPECT_EQ(collection, before);
}

TEST(CopiedLayout, MapsEveryWidgetAndNoSection)
{
    const DashboardLayout layout = DashboardLayout::sample();
    // Filled by copiedLayout with the text of each old widget id and that of its new one, the same
    // text form that keys the kiosk durations.
    std::map<QString, QString> idMap;
    const DashboardLayout copy = copiedLayout(layout, idMap);
    const auto oldIDs = widgetIDs(layout);
    const auto newIDs = widgetIDs(copy);
    // Equal sizes here, together with a match for each old id in the loop, show that the map holds
    // one entry per widget and nothing else.
    ASSERT_EQ(idMap.size(), oldIDs.size());
    // Old and new ids are paired by position, which works because the copy keeps the order of
    // sections and widgets.
    for (std::size_t i = 0; i < oldIDs.size(); ++i)
        EXPECT_EQ(idMap.at(json::uuidText(oldIDs[i])), json::uuidText(newIDs[i]));
    for (const auto& section : layout.sections)
        EXPECT_FALSE(idMap.contains(json::uuidText(section.id)));
}

// ---------------------------------------------------------------- deleting, renaming, moving

TEST(DeleteBoard, HandsTheActiveRoleToItsNeighbour)
{
    struct Row {
        int active;
        int deleted;
        int expectedActive; // index among the remaining boards
        bool primes;
    };
    // With A, B and C: deleting the active C leaves A and B, and index 1, now B, becomes active.
    // Deleting the active B leaves A and C, and index 1 is now C. Deleting A while C is active
    // moves C from index 2 to 1, but the active board is the same, so there are no schedules to
    // prime.
    const Row rows[] = {
        {2, 2, 1, true},                    // the active last board: the new last board
        {1, 1, 1, true},                    // the active board elsewhere: the one that followed it
        {0, 0, 0, true},  {0, 2, 0, false}, // an inactive board: the active board stays
        {2, 0, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.active << " " << row.deleted);
        DashboardCollection collection = named({"A", "B", "C"});
        collection.activeBoardID = collection.boards[row.active].id;
        const QUuid keep = collection.boards[row.active].id;
        // The id is handed straight from the board that goes away.
        const EditResult result = deleteBoard(collection, collection.boards[row.deleted].id);
        ASSERT_TRUE(result.changed);
        EXPECT_TRUE(result.saveCache);
        EXPECT_EQ(collection.boards.size(), 2u);
        EXPECT_EQ(collection.activeBoardID, collection.boards[row.expectedActive].id);
        EXPECT_EQ(result.primeSchedules, row.primes);
        // When an inactive board goes, the active id must stay the same even where the index of
        // that board has shifted.
        if (!row.primes) {
            EXPECT_EQ(collection.activeBoardID, keep);
        }
    }
}

TEST(DeleteBoard, ForgetsItsWidgetsAndNeverTheLastBoard)
{
    DashboardCollection collection = named({"Today"});
    collection.boards[0].layout = DashboardLayout::sample();
    const DashboardCollection before = collection;
    // A collection keeps at least one board, so the only one cannot be deleted, and its widgets
    // stay.
    EXPECT_FALSE(deleteBoard(collection, collection.boards[0].id).changed);
    EXPECT_EQ(collection, before);

    collection.boards.push_back(boardOf(QStringLiteral("Markets")));
    // Collected before the deletion, since the board and its layout are gone afterwards. The
    // result must list the widgets in this order.
    const auto ids = widgetIDs(collection.boards[0].layout);
    const EditResult result = deleteBoard(collection, collection.boards[0].id);
    EXPECT_EQ(result.removedWidgets, ids);
    EXPECT_FALSE(deleteBoard(collection, QUuid::createUuid()).changed);
}

TEST(RenameBoard, StoresATrimmedUniqueName)
{
    struct Row {
        const char* name;
        bool changed;
        const char* expected;
    };
    // "Markets" does not clash with itself, so nothing changes. A blank name is refused and the
    // old one stays; when a board is added, a blank name becomes "Untitled" instead. "Today"
    // belongs to the other board and turns into "Today 2". "markets" differs only in case and
    // still counts as a change.
    const Row rows[] = {
        {"Markets", false, "Markets"}, // its own name
        {"  ", false, "Markets"},      {"", false, "Markets"},       {"Today", true, "Today 2"},
        {" Money \n", true, "Money"},  {"markets", true, "markets"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DashboardCollection collection = named({"Today", "Markets"});
        const EditResult result =
            renameBoard(collection, collection.boards[1].id, QString::fromUtf8(row.name));
        EXPECT_EQ(result.changed, row.changed);
        EXPECT_EQ(collection.boards[1].name, QString::fromUtf8(row.expected));
    }
    DashboardCollection collection = named({"Today"});
    EXPECT_FALSE(renameBoard(collection, QUuid::createUuid(), QStringLiteral("New")).changed);
}

TEST(MoveBoardAndSection, SwapWithTheEntryOffsetPlacesAway)
{
    struct Row {
        int index;
        int offset;
        std::initializer_list<const char*> expected; // unchanged when equal to A B C
    };
    // The two entries swap places and the ones between stay: A moved by 2 gives C, B, A, whereas
    // shifting would give B, C, A. A target outside the list is refused, not cut to the end: index
    // 0 by 3 would be index 3 of three entries.
    const Row rows[] = {
        {0, -1, {"A", "B", "C"}}, {2, 1, {"A", "B", "C"}},  {0, 3, {"A", "B", "C"}},
        {0, 1, {"B", "A", "C"}},  {2, -1, {"A", "C", "B"}}, {0, 2, {"C", "B", "A"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.index << " by " << row.offset);
        const bool moves = qs(row.expected) != qs({"A", "B", "C"});

        DashboardCollection boards = named({"A", "B", "C"});
        const QUuid active = boards.activeBoardID;
        const EditResult boardResult = moveBoard(boards, boards.boards[row.index].id, row.offset);
        EXPECT_EQ(boardResult.changed, moves);
        EXPECT_FALSE(boardResult.primeSchedules);
        EXPECT_EQ(boardNames(boards), qs(row.expected));
        // The active board is held by id, not by index, so it stays active wherever the swap puts
        // it.
        EXPECT_EQ(boards.activeBoardID, active);

        DashboardCollection sections =
            withSections({sectionOf(QStringLiteral("A")), sectionOf(QStringLiteral("B")),
                          sectionOf(QStringLiteral("C"))});
        // The row is run a second time on sections, which must follow the same swap rule as
        // boards.
        const QUuid id = sections.boards[0].layout.sections[row.index].id;
        EXPECT_EQ(moveSection(sections, id, row.offset).changed, moves);
        EXPECT_EQ(sectionTitles(activeLayout(sections)), qs(row.expected));
    }
    DashboardCollection boards = named({"A"});
    // An offset of 0 stays in range for an entry that exists, so the refusal comes from the
    // unknown id.
    EXPECT_FALSE(moveBoard(boards, QUuid::createUuid(), 0).changed);
    EXPECT_FALSE(moveSection(boards, QUuid::createUuid(), 0).changed);
}

// ---------------------------------------------------------------- sections

TEST(Sections, AddRenameAndDelete)
{
    DashboardCollection collection = withSections({sectionOf(QStringLiteral("Desk"))});

    // A blank title becomes "Untitled". Section titles need not be unique, unlike board names, so
    // a second "Desk" keeps its title after trimming, and the new id is what tells the two apart.
    const EditResult blank = addSection(collection, QStringLiteral(" \n "));
    const EditResult desk = addSection(collection, QStringLiteral(" Desk "));
    ASSERT_TRUE(blank.newSection && desk.newSection);
    EXPECT_EQ(sectionTitles(activeLayout(collection)), qs({"Desk", "Untitled", "Desk"}));
    EXPECT_EQ(activeLayout(collection).sections[2].id, *desk.newSection);

    // The same title still counts as a change; a blank one or an unknown section does not.
    EXPECT_TRUE(renameSection(collection, *desk.newSection, QStringLiteral("Desk")).changed);
    // A blank title is refused when renaming, although adding a section replaces it with
    // "Untitled".
    EXPECT_FALSE(renameSection(collection, *desk.newSection, QStringLiteral("  ")).changed);
    EXPECT_FALSE(renameSection(collection, QUuid::createUuid(), QStringLiteral("X")).changed);
    EXPECT_TRUE(renameSection(collection, *blank.newSection, QStringLiteral(" Notes ")).changed);
    EXPECT_EQ(sectionTitles(activeLayout(collection)), qs({"Desk", "Notes", "Desk"}));
}

TEST(Sections, DeletingForgetsTheirWidgetsAndMayLeaveNone)
{
    DashboardCollection collection = withSections(
        {sectionOf(QStringLiteral("Desk"), {spec(WidgetKind::clock), spec(WidgetKind::tasks)})});
    // Collected before the deletion, to compare with the widgets that the result reports as
    // removed.
    const auto ids = widgetIDs(activeLayout(collection));

    EXPECT_FALSE(deleteSection(collection, QUuid::createUuid()).changed);
    const EditResult result = deleteSection(collection, activeLayout(collection).sections[0].id);
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.saveCache);
    EXPECT_EQ(result.removedWidgets, ids);
    // A board may end up without sections, whereas a collection cannot end up without boards.
    EXPECT_TRUE(activeLayout(collection).sections.empty());

    // A widget added afterwards creates its group section.
    add(collection, WidgetKind::timer);
    EXPECT_EQ(sectionTitles(activeLayout(collection)), qs({"Desk"}));
}

TEST(SectionLookUp, ReadsTheActiveLayout)
{
    DashboardCollection collection = named({"Today", "Markets"});
    collection.boards[1].layout.sections.push_back(sectionOf(QStringLiteral("Money")));
    const QUuid money = collection.boards[1].layout.sections[0].id;
    // section reads only the active board: "Money" lies on Markets and is not found while Today is
    // active. The look-ups widget and sectionID search the other boards too.
    EXPECT_FALSE(section(collection, money));
    selectBoard(collection, collection.boards[1].id);
    ASSERT_TRUE(section(collection, money));
    EXPECT_EQ(section(collection, money)->title, QStringLiteral("Money"));
}

// ---------------------------------------------------------------- reset

TEST(Reset, InstallsTheLayoutOfTheBoardsName)
{
    struct Row {
        const char* name;
        const char* firstSection;
    };
    // The name picks the layout regardless of case but must match as a whole. "Markets 2" and "
    // Markets", with its leading space, match no named layout and get the one that "Today" gets.
    const Row rows[] = {
        {"News Desk", "Front Page"},      {"news desk", "Front Page"},
        {"Markets", "Markets & Machine"}, {"CURIOSITIES", "Daily Draw"},
        {"Markets 2", "Briefing & Sky"},  {" Markets", "Briefing & Sky"},
        {"Today", "Briefing & Sky"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DashboardCollection collection = withSections(
            {sectionOf(QStringLiteral("Mine"), {spec(WidgetKind::clock), spec(WidgetKind::web)})});
        // Written straight into the board. renameBoard would trim the name, and the row with the
        // leading space could not be tested.
        collection.boards[0].name = QString::fromUtf8(row.name);
        const auto oldIDs = widgetIDs(collection.boards[0].layout);

        const EditResult result = reset(collection, {});
        EXPECT_TRUE(result.changed);
        EXPECT_TRUE(result.saveCache);
        EXPECT_TRUE(result.endForcedRefresh);
        // The new widgets are listed as fresh but not for loading at once. add and
        // applyOnboardingLocation, in contrast, put their widgets in both lists.
        EXPECT_TRUE(result.loadNow.empty());
        EXPECT_EQ(result.removedWidgets, oldIDs);
        EXPECT_EQ(result.freshWidgets, widgetIDs(activeLayout(collection)));
        EXPECT_EQ(activeLayout(collection).sections.front().title,
                  QString::fromUtf8(row.firstSection));
        EXPECT_EQ(collection.boards[0].name, QString::fromUtf8(row.name));
    }
}

TEST(Reset, GivesAKioskBoardThePlaylistAndDefaultSettings)
{
    DashboardCollection collection = withSections({sectionOf(QStringLiteral("Mine"))});
    // This reference is still read after reset, which is valid because reset changes the board in
    // place and neither adds nor removes boards.
    DashboardBoard& kiosk = collection.boards[0];
    // The kind decides before the name: a grid board called "Markets" would get the markets
    // layout, but a kiosk board gets the playlist.
    kiosk.name = QStringLiteral("Markets");
    kiosk.kind = BoardKind::kiosk;
    // These settings differ from the defaults in duration and looping, so the comparison after the
    // reset shows that they were replaced, not kept.
    kiosk.kiosk = KioskConfig{60, KioskTransition::fade, false, {}};

    reset(collection, {home, false});
    EXPECT_EQ(kiosk.kind, BoardKind::kiosk);
    EXPECT_EQ(kiosk.kiosk, KioskConfig::defaultConfig());
    EXPECT_EQ(sectionTitles(kiosk.layout), qs({"Playlist"}));
    ASSERT_EQ(kiosk.layout.sections[0].widgets.size(), 4u);
    EXPECT_EQ(kiosk.layout.sections[0].widgets[0].config->place, home);
}

// ---------------------------------------------------------------- starter boards

TEST(StarterBoards, AppendsTheMissingOnesInStarterOrder)
{
    DashboardCollection collection = named({"Markets", "Desk"});
    collection.version = 1;
    const QUuid active = collection.activeBoardID;

    // "Markets" exists already, and the second request for curiosities adds nothing more. The two
    // left are added in the starters' own order, today before curiosities, although they were
    // asked for the other way round.
    const EditResult result = applyStarterBoards(collection,
                                                 {StarterBoard::curiosities, StarterBoard::markets,
                                                  StarterBoard::today, StarterBoard::curiosities},
                                                 {});
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.primeSchedules);
    EXPECT_EQ(result.addedStarters,
              (std::vector<StarterBoard>{StarterBoard::today, StarterBoard::curiosities}));
    EXPECT_EQ(boardNames(collection), qs({"Markets", "Desk", "Today", "Curiosities"}));
    EXPECT_EQ(sectionTitles(collection.boards[3].layout), qs({"Daily Draw", "Little Wonders"}));
    // Starter boards are added without being selected, while addBoard and addKioskBoard select
    // theirs.
    EXPECT_EQ(collection.activeBoardID, active);
    EXPECT_EQ(collection.version, 2);
}

TEST(StarterBoards, AddNothingWhenPresentByName)
{
    // The starter's name is compared regardless of case, so "markets" stands for it.
    // uniqueBoardName would treat the two spellings as different names.
    DashboardCollection collection = named({"markets"});
    collection.version = 1;
    const DashboardCollection before = collection;
    const EditResult result = applyStarterBoards(collection, {StarterBoard::markets}, {});
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(result.addedStarters.empty());
    EXPECT_EQ(collection, before);
}

TEST(StarterBoards, TheKioskStarterStartsAtTheHomePlace)
{
    DashboardCollection collection = named({"Today"});
    // The place and unit reach the first panel of the playlist, just as they do with
    // addKioskBoard.
    applyStarterBoards(collection, {StarterBoard::kiosk}, {home, true});
    ASSERT_EQ(collection.boards.size(), 2u);
    const DashboardBoard& kiosk = collection.boards[1];
    EXPECT_EQ(kiosk.name, QStringLiteral("Kiosk"));
    EXPECT_EQ(kiosk.kind, BoardKind::kiosk);
    EXPECT_EQ(kiosk.layout.sections[0].widgets[0].config->place, home);
    EXPECT_EQ(kiosk.layout.sections[0].widgets[0].config->usesCelsius, true);
}

// ---------------------------------------------------------------- onboarding place

namespace {

const Place oldPlace{QStringLiteral("Old Town"), 50.0, 8.0};
const Place newPlace{QStringLiteral("Lisbon"), 38.72, -9.14};

// A place at a given distance in degrees from oldPlace: near(0.04, -0.04) lies at 50.04, 7.96. Its
// name differs from oldPlace's, so a match has to come from the coordinates.
Place near(double dLatitude, double dLongitude)
{
    return Place{QStringLiteral("Nearby"), oldPlace.latitude + dLatitude,
                 oldPlace.longitude + dLongitude};
}

// Place and unit can be left open separately: placed({}, false) has a unit but no place.
WidgetConfig placed(std::optional<Place> place, std::optional<bool> celsius = {})
{
    WidgetConfig config;
    config.place = std::move(place);
    config.usesCelsius = celsius;
    return config;
}

} // namespace

TEST(OnboardingLocation, WritesPlaceAndUnitWhereTheyAreStillOpen)
{
    struct Row {
        const char* what;
        WidgetKind kind;
        std::optional<WidgetConfig> config;
        // The place that onboarding replaces. A widget that has a place moves only if this is set
        // and lies close to the widget's own.
        std::optional<Place> replacing;
        std::optional<WidgetConfig> expected; // none: unchanged
    };
    TemperatureMapConfig fahrenheitMap;
    // The region is set so that the row for the other unit shows that only the unit is changed and
    // the region is kept.
    fahrenheitMap.region = TemperatureRegion::europe;
    fahrenheitMap.celsius = false;
    TemperatureMapConfig celsiusMap = fahrenheitMap;
    celsiusMap.celsius = true;
    TemperatureMapConfig newMap;
    newMap.celsius = true;
    WidgetConfig radarNew;
    radarNew.radar = RadarConfig::defaultConfig();
    radarNew.radar->place = newPlace;
    // Has settings of its own besides the place. radarMoved differs from it only in the place, so
    // range, switches and brightness must survive the move.
    WidgetConfig radarNear;
    radarNear.radar =
        RadarConfig{near(0.01, 0.01), RadarRange::wide, false, true, true, RadarBrightness::dim};
    WidgetConfig radarMoved = radarNear;
    radarMoved.radar->place = newPlace;
    auto mapConfig = [](TemperatureMapConfig map) {
        WidgetConfig config;
        config.temperatureMap = std::move(map);
        return config;
    };

    // Each row runs with newPlace and Celsius. A widget without a place takes the new one, and
    // weather then takes the unit too, even if it had another. A widget with a place moves only if
    // the old place is near: 0.04 off in both coordinates counts, 0.06 in one does not. Air,
    // aurora, yearPlaxa and overhead get no unit. The temperature map has no place and changes its
    // unit without needing an old one. Clock and moon take neither.
    const Row rows[] = {
        {"weather without settings", WidgetKind::weather, {}, {}, placed(newPlace, true)},
        {"weather without place",
         WidgetKind::weather,
         placed({}, false),
         {},
         placed(newPlace, true)},
        {"weather elsewhere, no old place", WidgetKind::weather, placed(near(0, 0)), {}, {}},
        {"weather 0.04 from the old place", WidgetKind::weather, placed(near(0.04, -0.04), false),
         oldPlace, placed(newPlace, true)},
        {"weather 0.06 away in latitude", WidgetKind::weather, placed(near(0.06, 0)), oldPlace, {}},
        {"weather 0.06 away in longitude",
         WidgetKind::weather,
         placed(near(0, -0.06)),
         oldPlace,
         {}},
        {"weather at the same place and unit",
         WidgetKind::weather,
         placed(newPlace, true),
         newPlace,
         {}},
        {"weather at the same place, other unit", WidgetKind::weather, placed(newPlace, false),
         newPlace, placed(newPlace, true)},
        {"weather at the same place, no unit", WidgetKind::weather, placed(newPlace), newPlace,
         placed(newPlace, true)},
        {"weather at the new place, far old place",
         WidgetKind::weather,
         placed(newPlace, false),
         oldPlace,
         {}},
        {"air without place", WidgetKind::air, {}, {}, placed(newPlace)},
        {"almanac near the old place", WidgetKind::almanac, placed(near(0.01, 0.01), true),
         oldPlace, placed(newPlace, true)},
        {"aurora at the new place", WidgetKind::aurora, placed(newPlace), newPlace, {}},
        {"seismic far away", WidgetKind::seismicPulse, placed(near(1, 1)), oldPlace, {}},
        {"year without place", WidgetKind::yearPlaxa, {}, oldPlace, placed(newPlace)},
        {"overhead without place", WidgetKind::overhead, {}, {}, placed(newPlace)},
        {"temperature map without slot", WidgetKind::temperatureMap, {}, {}, mapConfig(newMap)},
        {"temperature map in the other unit",
         WidgetKind::temperatureMap,
         mapConfig(fahrenheitMap),
         {},
         mapConfig(celsiusMap)},
        {"temperature map in the unit", WidgetKind::temperatureMap, mapConfig(celsiusMap), {}, {}},
        {"radar without slot", WidgetKind::radar, {}, {}, radarNew},
        {"radar near the old place", WidgetKind::radar, radarNear, oldPlace, radarMoved},
        {"radar near, no old place", WidgetKind::radar, radarNear, {}, {}},
        {"clock", WidgetKind::clock, {}, oldPlace, {}},
        {"moon without place", WidgetKind::moon, {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DashboardCollection collection =
            withSections({sectionOf(QStringLiteral("S"), {spec(row.kind, 6, row.config)})});
        const QUuid id = collection.boards[0].layout.sections[0].widgets[0].id;
        const EditResult result =
            applyOnboardingLocation(collection, newPlace, true, row.replacing);
        const WidgetSpec& widget = collection.boards[0].layout.sections[0].widgets[0];
        if (row.expected) {
            EXPECT_TRUE(result.changed);
            EXPECT_TRUE(result.saveCache);
            // The changed widget is both marked as fresh and loaded at once, since the data it
            // showed was for the old place or unit.
            EXPECT_EQ(result.freshWidgets, std::vector<QUuid>{id});
            EXPECT_EQ(result.loadNow, std::vector<QUuid>{id});
            EXPECT_EQ(widget.config, row.expected);
        } else {
            EXPECT_FALSE(result.changed);
            EXPECT_TRUE(result.freshWidgets.empty());
            // Compared with the row's starting configuration, so a refused row must not have been
            // given even an empty configuration.
            EXPECT_EQ(widget.config, row.config);
        }
    }
}

TEST(OnboardingLocation, ReachesEveryBoard)
{
    DashboardCollection collection = named({"Today", "Kiosk"});
    // The widget sits on the second board while the first is active, so it is found only if
    // inactive boards are visited as well.
    collection.boards[1].layout.sections.push_back(
        sectionOf(QStringLiteral("Playlist"), {spec(WidgetKind::weather)}));
    const EditResult result = applyOnboardingLocation(collection, newPlace, false, {});
    ASSERT_EQ(result.freshWidgets.size(), 1u);
    EXPECT_EQ(result.freshWidgets[0], collection.boards[1].layout.sections[0].widgets[0].id);
}

// ---------------------------------------------------------------- placing widgets

TEST(AddWidget, GoesToTheFirstSectionOfItsGroup)
{
    struct Row {
        WidgetKind kind;
        std::initializer_list<const char*> sections;
        std::initializer_list<const char*> expectedSections;
        std::size_t expectedSection;
    };
    // The clock's group is "Desk". "Desk & Machine" does not match it, so a new section is added
    // at index 2. The calendar's group, "Briefing & Sky", is there already at index 0. With two
    // "Desk" sections the first one is used. "Advanced " with its trailing space does not match
    // "Advanced", so the web widget gets a section of its own.
    const Row rows[] = {
        {WidgetKind::clock,
         {"Briefing & Sky", "Desk & Machine"},
         {"Briefing & Sky", "Desk & Machine", "Desk"},
         2},
        {WidgetKind::calendar,
         {"Briefing & Sky", "Desk & Machine"},
         {"Briefing & Sky", "Desk & Machine"},
         0},
        {WidgetKind::timer, {"Desk", "Notes", "Desk"}, {"Desk", "Notes", "Desk"}, 0},
        {WidgetKind::timer, {"desk"}, {"desk", "Desk"}, 1}, // titles match exactly
        {WidgetKind::brenitIntel, {}, {"Brenit"}, 0},
        {WidgetKind::web, {"Advanced "}, {"Advanced ", "Advanced"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(qPrintable(row.kind.rawValue()));
        std::vector<DashboardSection> sections;
        // Each section starts with a moon, so finding the new id at the back shows that the widget
        // was appended and not put in front.
        for (const char* title : row.sections)
            sections.push_back(sectionOf(QString::fromUtf8(title), {spec(WidgetKind::moon)}));
        DashboardCollection collection = withSections(std::move(sections));

        const EditResult result = add(collection, row.kind);
        ASSERT_TRUE(result.newWidget);
        EXPECT_TRUE(result.changed);
        EXPECT_FALSE(result.saveCache);
        EXPECT_EQ(result.freshWidgets, std::vector<QUuid>{*result.newWidget});
        EXPECT_EQ(result.loadNow, std::vector<QUuid>{*result.newWidget});
        const DashboardLayout& layout = activeLayout(collection);
        EXPECT_EQ(sectionTitles(layout), qs(row.expectedSections));
        EXPECT_EQ(layout.sections[row.expectedSection].widgets.back().id, *result.newWidget);
    }
}

TEST(AddWidget, ClampsTheSpanAndKeepsTheConfiguration)
{
    struct Row {
        WidgetKind kind;
        std::optional<qint64> span;
        qint64 expected;
    };
    // A span that is passed in is brought into the range of 2 to 12: 1 and -3 become 2, 40 becomes
    // 12 and 9 stays. Without one the kind's own default is used, such as 12 for crypto and 5 for
    // weather.
    const Row rows[] = {
        {WidgetKind::clock, 1, 2},           {WidgetKind::clock, 40, 12},
        {WidgetKind::clock, -3, 2},          {WidgetKind::crypto, {}, 12},
        {WidgetKind::tamsholt, {}, 6},       {WidgetKind::weather, {}, 5},
        {WidgetKind::brenitCounters, {}, 8}, {WidgetKind::template_, 9, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(qPrintable(row.kind.rawValue()));
        DashboardCollection collection = withSections({});
        WidgetConfig config;
        config.symbols = qs({"NVDA"});
        const EditResult result = add(collection, row.kind, config, row.span);
        // Looked up by id, because the board started without sections and add created one for the
        // kind's group.
        const auto found = widget(collection, *result.newWidget);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->span, row.expected);
        EXPECT_EQ(found->config, config);
        EXPECT_EQ(found->kind, row.kind);
    }
}

TEST(AddWidget, OnAKioskBoardJoinsThePlaylist)
{
    DashboardCollection empty = withSections({});
    empty.boards[0].kind = BoardKind::kiosk;
    // On a grid board the clock would create "Desk". A kiosk board ignores the group and creates
    // "Playlist" when it has no section yet.
    add(empty, WidgetKind::clock);
    EXPECT_EQ(sectionTitles(activeLayout(empty)), qs({"Playlist"}));

    // Where sections exist, the first one takes the widget whatever its title is. "Desk", the
    // clock's own group, is passed over although it is there.
    DashboardCollection filled =
        withSections({sectionOf(QStringLiteral("Loop"), {spec(WidgetKind::moon)}),
                      sectionOf(QStringLiteral("Desk"))});
    filled.boards[0].kind = BoardKind::kiosk;
    const EditResult result = add(filled, WidgetKind::clock);
    EXPECT_EQ(sectionTitles(activeLayout(filled)), qs({"Loop", "Desk"}));
    EXPECT_EQ(activeLayout(filled).sections[0].widgets.back().id, *result.newWidget);
}

TEST(RemoveWidget, TakesItOffTheActiveBoard)
{
    DashboardCollection collection = withSections(
        {sectionOf(QStringLiteral("A"), {spec(WidgetKind::clock), spec(WidgetKind::moon)})});
    // Both ids are copied first, since removing the clock moves the moon to index 0.
    const QUuid clock = activeLayout(collection).sections[0].widgets[0].id;
    const QUuid moon = activeLayout(collection).sections[0].widgets[1].id;

    const EditResult result = remove(collection, clock);
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.saveCache);
    EXPECT_EQ(result.removedWidgets, std::vector<QUuid>{clock});
    EXPECT_EQ(widgetIDs(activeLayout(collection)), std::vector<QUuid>{moon});
}

// Removing what is not on the active board used to drop the data of a widget that stays on
// its own board and write both files; it now changes nothing.
TEST(RemoveWidget, OfAnIdOffTheActiveBoardChangesNothing)
{
    DashboardCollection collection = named({"Today", "Markets"});
    collection.boards[1].layout.sections.push_back(
        sectionOf(QStringLiteral("Money"), {spec(WidgetKind::crypto)}));
    const QUuid elsewhere = collection.boards[1].layout.sections[0].widgets[0].id;
    const DashboardCollection before = collection;

    // Tries an id that exists on the other board and one that exists nowhere. Both must give the
    // same empty result.
    for (const QUuid& id : {elsewhere, QUuid::createUuid()}) {
        const EditResult result = remove(collection, id);
        EXPECT_FALSE(result.changed);
        EXPECT_FALSE(result.saveCache);
        EXPECT_TRUE(result.removedWidgets.empty());
    }
    EXPECT_EQ(collection, before);
}

// Every edit of one widget acts on the active board only: the same id on another board, or
// an unknown one, leaves every board as it was.
TEST(WidgetEdits, OfAWidgetOffTheActiveBoardChangeNothing)
{
    DashboardCollection collection = named({"Playlist", "Markets"});
    // The active board is a kiosk with settings, so setKioskPanelDuration has something to work on
    // and its refusal can only come from the id.
    collection.boards[0].kind = BoardKind::kiosk;
    collection.boards[0].kiosk = KioskConfig::defaultConfig();
    collection.boards[0].layout.sections.push_back(
        sectionOf(QStringLiteral("Playlist"), {spec(WidgetKind::clock), spec(WidgetKind::moon)}));
    collection.boards[1].layout.sections.push_back(sectionOf(
        QStringLiteral("Money"), {spec(WidgetKind::crypto, 4), spec(WidgetKind::stocks, 4)}));
    // An existing section on the active board, so that moveWidget is refused because of the widget
    // and not the target.
    const QUuid here = collection.boards[0].layout.sections[0].id;
    // The second of two widgets with a span of 4. On its own board a step back or a span of 12
    // would be a real change, so an edit that reached it would show in the comparison.
    const QUuid elsewhere = collection.boards[1].layout.sections[0].widgets[1].id;
    const DashboardCollection before = collection;

    using Edit = std::function<EditResult(QUuid)>;
    // Wraps each edit so that it takes only the id; the other arguments are ones that would be
    // accepted for a widget on the active board.
    const std::pair<const char*, Edit> edits[] = {
        {"remove", [&](QUuid id) { return remove(collection, id); }},
        {"moveWidget", [&](QUuid id) { return moveWidget(collection, id, here, 0); }},
        {"shiftWidget back", [&](QUuid id) { return shiftWidget(collection, id, -1); }},
        {"moveWidgetInBoard back", [&](QUuid id) { return moveWidgetInBoard(collection, id, -1); }},
        {"moveWidgetInBoard on", [&](QUuid id) { return moveWidgetInBoard(collection, id, 1); }},
        {"updateSpan", [&](QUuid id) { return updateSpan(collection, id, 12); }},
        {"setKioskPanelDuration",
         [&](QUuid id) { return setKioskPanelDuration(collection, id, 30); }},
    };
    // Seven edits with two ids each make 14 runs on one collection. It needs no rebuilding,
    // because each run must leave it equal to before.
    for (const auto& [name, edit] : edits) {
        for (const QUuid& id : {elsewhere, QUuid::createUuid()}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(edit(id).changed);
            EXPECT_EQ(collection, before);
        }
    }
}

// ---------------------------------------------------------------- moving widgets

namespace {

// Sections "abcd" and "ef": the letters name the widgets.
struct Board {
    DashboardCollection collection;
    // ids leads from a letter to the widget that an edit is called with; letters leads back, so
    // that rows() can spell out the result.
    std::map<char, QUuid> ids;
    std::map<QUuid, char> letters;
    std::vector<QUuid> sections;

    // A letter may appear only once over all rows: a second one would overwrite its entry in ids,
    // and the first widget could no longer be addressed.
    explicit Board(std::initializer_list<const char*> rows)
    {
        std::vector<DashboardSection> list;
        for (const char* row : rows) {
            DashboardSection section = sectionOf(QStringLiteral("S"));
            for (const char* c = row; *c; ++c) {
                WidgetSpec widget = spec(WidgetKind::clock);
                ids[*c] = widget.id;
                letters[widget.id] = *c;
                section.widgets.push_back(widget);
            }
            // sections keeps the ids in row order, so a test can name a target section by its
            // index.
            sections.push_back(section.id);
            list.push_back(std::move(section));
        }
        collection = withSections(std::move(list));
    }
    std::vector<QString> rows() const { return shape(activeLayout(collection), letters); }
};

} // namespace

TEST(MoveWidget, InsertsAtTheIndexCountedBeforeTheMove)
{
    struct Row {
        char widget;
        int section;
        int index;
        std::initializer_list<const char*> expected;
    };
    // The index counts the row with the widget still in it. Moving b to 3 in abcd means in front
    // of d; with b taken out that is place 2 of acd, which gives acbd. Indexes 1 and 2 therefore
    // both leave b where it was. 99 is cut to the end and -4 to the start. In another section
    // nothing is taken out first: a at 1 in ef gives eaf.
    const Row rows[] = {
        {'b', 0, 3, {"acbd", "ef"}},  {'b', 0, 0, {"bacd", "ef"}}, {'b', 0, 99, {"acdb", "ef"}},
        {'b', 0, -4, {"bacd", "ef"}}, {'b', 0, 1, {"abcd", "ef"}}, {'b', 0, 2, {"abcd", "ef"}},
        {'a', 1, 1, {"bcd", "eaf"}},  {'f', 0, 2, {"abfcd", "e"}}, {'e', 1, 5, {"abcd", "fe"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.widget << " to " << row.section << ":" << row.index);
        Board board({"abcd", "ef"});
        const EditResult result = moveWidget(board.collection, board.ids[row.widget],
                                             board.sections[row.section], row.index);
        EXPECT_TRUE(result.changed); // also when it ends where it was
        EXPECT_EQ(board.rows(), qs(row.expected));
    }
    Board board({"abcd", "ef"});
    // An unknown section and an unknown widget are tried separately, each with the other argument
    // valid. The widget must not have been taken out before the target is found missing.
    EXPECT_FALSE(moveWidget(board.collection, board.ids['a'], QUuid::createUuid(), 0).changed);
    EXPECT_FALSE(moveWidget(board.collection, QUuid::createUuid(), board.sections[0], 0).changed);
    EXPECT_EQ(board.rows(), qs({"abcd", "ef"}));
}

TEST(ShiftWidget, SwapsWithinItsSection)
{
    struct Row {
        char widget;
        int offset;
        bool changed;
        std::initializer_list<const char*> expected;
    };
    // Moving a by 2 swaps it with c and gives cbad, with b staying in place. An offset of 0 swaps
    // b with itself and still counts as a change. A target outside the section is refused: d by 1
    // does not go on into ef, and a by 4 is not cut to the end.
    const Row rows[] = {
        {'d', 1, false, {"abcd", "ef"}}, {'a', -1, false, {"abcd", "ef"}},
        {'b', 0, true, {"abcd", "ef"}},  {'a', 2, true, {"cbad", "ef"}},
        {'c', -1, true, {"acbd", "ef"}}, {'e', 1, true, {"abcd", "fe"}},
        {'a', 4, false, {"abcd", "ef"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.widget << " by " << row.offset);
        Board board({"abcd", "ef"});
        EXPECT_EQ(shiftWidget(board.collection, board.ids[row.widget], row.offset).changed,
                  row.changed);
        EXPECT_EQ(board.rows(), qs(row.expected));
    }
}

TEST(MoveWidgetInBoard, StepsThroughTheReadingOrderAcrossSections)
{
    struct Row {
        char widget;
        int direction;
        bool changed;
        std::initializer_list<const char*> expected;
    };
    // One call takes one step, whatever the size of the number. Within a section it swaps
    // neighbours, so c by 9 only gives dc. At the edge of a section the widget goes to the
    // adjoining one: b moves from ab into the empty section, not past it to cd. Only the two ends
    // of the board refuse.
    const Row rows[] = {
        {'a', -1, false, {"ab", "", "cd"}}, // first widget of the board
        {'d', 1, false, {"ab", "", "cd"}},  // last widget of the board
        {'b', -1, true, {"ba", "", "cd"}},  {'a', 1, true, {"ba", "", "cd"}},
        {'a', 0, true, {"ba", "", "cd"}},  // zero counts as forward
        {'b', 1, true, {"a", "b", "cd"}},  // into the next section, even an empty one
        {'c', -1, true, {"ab", "c", "d"}}, // to the end of the previous one, even an empty one
        {'c', -7, true, {"ab", "c", "d"}}, // only the sign counts
        {'c', 9, true, {"ab", "", "dc"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.widget << " by " << row.direction);
        Board board({"ab", "", "cd"});
        EXPECT_EQ(moveWidgetInBoard(board.collection, board.ids[row.widget], row.direction).changed,
                  row.changed);
        EXPECT_EQ(board.rows(), qs(row.expected));
    }
}

TEST(UpdateSpan, ClampsAndReportsOnlyAChange)
{
    struct Row {
        qint64 stored;
        qint64 requested;
        bool changed;
        qint64 expected;
    };
    // What counts is whether the clamped span differs from the stored one. With 12 stored, 13
    // becomes 12 and nothing changes. With 1 stored, a request for 1 becomes 2 and is a change.
    const Row rows[] = {
        {12, 13, false, 12}, {12, 12, false, 12}, {6, 1, true, 2},
        {6, 40, true, 12},   {6, 8, true, 8},     {1, 1, true, 2}, // a stored 1 becomes 2
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.stored << " to " << row.requested);
        DashboardCollection collection =
            withSections({sectionOf(QStringLiteral("S"), {spec(WidgetKind::clock, row.stored)})});
        const QUuid id = activeLayout(collection).sections[0].widgets[0].id;
        EXPECT_EQ(updateSpan(collection, id, row.requested).changed, row.changed);
        EXPECT_EQ(widget(collection, id)->span, row.expected);
    }
}

// ---------------------------------------------------------------- look-ups

TEST(LookUps, WidgetAndSectionSearchEveryBoard)
{
    DashboardCollection collection = named({"Today", "Markets"});
    collection.boards[1].layout.sections.push_back(
        sectionOf(QStringLiteral("Money"), {spec(WidgetKind::crypto)}));
    // This reference stays valid to the end of the test, because selectBoard changes only the
    // active id and not the boards.
    const DashboardSection& money = collection.boards[1].layout.sections[0];
    const QUuid crypto = money.widgets[0].id;

    ASSERT_TRUE(widget(collection, crypto));
    EXPECT_EQ(widget(collection, crypto)->kind, WidgetKind::crypto);
    EXPECT_EQ(sectionID(collection, crypto), money.id);
    EXPECT_FALSE(specIndex(collection, crypto)); // the active board only
    EXPECT_FALSE(widget(collection, QUuid::createUuid()));
    EXPECT_FALSE(sectionID(collection, QUuid::createUuid()));

    // Once its board is active, the same id that specIndex did not find before is found as the
    // first widget of the first section.
    selectBoard(collection, collection.boards[1].id);
    EXPECT_EQ(specIndex(collection, crypto), (SpecIndex{0, 0}));
}

// ---------------------------------------------------------------- kiosk playback

namespace {

// Passing nullopt gives a kiosk board without stored settings, a state that the playback edits
// must read as the defaults.
DashboardCollection kioskCollection(std::optional<KioskConfig> kiosk)
{
    DashboardCollection collection = withSections(
        {sectionOf(QStringLiteral("Playlist"), {spec(WidgetKind::clock), spec(WidgetKind::moon)})});
    collection.boards[0].kind = BoardKind::kiosk;
    collection.boards[0].kiosk = std::move(kiosk);
    return collection;
}

} // namespace

TEST(KioskPlayback, PanelDurationsAreClampedOrCleared)
{
    struct Row {
        std::optional<qint64> seconds;
        std::optional<qint64> stored;
    };
    // The limits are 3 and 600 seconds: 1 becomes 3, 1000 becomes 600, and 45 and 3 itself stay.
    // Passing no value removes the panel's entry.
    const Row rows[] = {{1, 3}, {1000, 600}, {45, 45}, {3, 3}, {std::nullopt, std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds.value_or(-1));
        DashboardCollection collection =
            kioskCollection(KioskConfig{15, KioskTransition::slide, true, {}});
        const QUuid clock = activeLayout(collection).sections[0].widgets[0].id;
        const QString key = json::uuidText(clock);
        // An entry of 20 is there beforehand, so each row is a real change and the clearing row
        // has something to remove.
        collection.boards[0].kiosk->durations[key] = 20;

        EXPECT_TRUE(setKioskPanelDuration(collection, clock, row.seconds).changed);
        const auto& durations = collection.boards[0].kiosk->durations;
        if (row.stored)
            EXPECT_EQ(durations.at(key), *row.stored);
        else
            EXPECT_FALSE(durations.contains(key));
        // A panel without an entry of its own plays for the board's default, which is 15 here.
        // After clearing, duration must therefore give 15, not the earlier 20.
        EXPECT_EQ(collection.boards[0].kiosk->duration(clock), row.stored.value_or(15));
    }
}

TEST(KioskPlayback, OnlyRealChangesOfAKioskBoardCount)
{
    // A board without settings keeps none when the mutation leaves the defaults.
    DashboardCollection unset = kioskCollection(std::nullopt);
    // The missing settings are read as looping with 15 seconds. Setting just these values leaves
    // the defaults as they are, so nothing is stored.
    EXPECT_FALSE(updateKioskConfig(unset, kioskLoops(true)).changed);
    EXPECT_FALSE(updateKioskConfig(unset, kioskDefaultDuration(15)).changed);
    EXPECT_FALSE(unset.boards[0].kiosk);
    const QUuid moon = activeLayout(unset).sections[0].widgets[1].id;
    // Clearing a duration that was never set is no change either, and it must not create settings.
    EXPECT_FALSE(setKioskPanelDuration(unset, moon, std::nullopt).changed);

    // The first real change stores complete settings: the defaults with the new transition in
    // them.
    EXPECT_TRUE(updateKioskConfig(unset, kioskTransition(KioskTransition::fade)).changed);
    EXPECT_EQ(unset.boards[0].kiosk, (KioskConfig{15, KioskTransition::fade, true, {}}));

    // The default duration has the same limits as that of a panel: 1 becomes 3 and 9000 becomes
    // 600.
    EXPECT_TRUE(updateKioskConfig(unset, kioskDefaultDuration(1)).changed);
    EXPECT_EQ(unset.boards[0].kiosk->defaultDurationSeconds, 3);
    EXPECT_TRUE(updateKioskConfig(unset, kioskDefaultDuration(9000)).changed);
    EXPECT_EQ(unset.boards[0].kiosk->defaultDurationSeconds, 600);

    // Grid boards have no playback; a panel that is not on the board names nothing.
    DashboardCollection grid = withSections({sectionOf(QStringLiteral("S"))});
    EXPECT_FALSE(updateKioskConfig(grid, kioskLoops(false)).changed);
    EXPECT_FALSE(grid.boards[0].kiosk);
    DashboardCollection kiosk = kioskCollection(KioskConfig::defaultConfig());
    // The id is checked against the board's panels before anything is stored, so no entry is left
    // for a panel that does not exist.
    EXPECT_FALSE(setKioskPanelDuration(kiosk, QUuid::createUuid(), 30).changed);
    EXPECT_TRUE(kiosk.boards[0].kiosk->durations.empty());
}

// ---------------------------------------------------------------- no active board

// With an active id that names no board, edits of "the active board" used to report a new
// widget or section that was never stored; now they change nothing.
TEST(NoActiveBoard, EditsOfTheActiveBoardChangeNothing)
{
    DashboardCollection collection = named({"Today"});
    // The sample supplies a widget and a section that do exist, so the refusals below come from
    // the active id and not from the ids passed in.
    collection.boards[0].layout = DashboardLayout::sample();
    // A random id that matches no board, while the collection still has one.
    collection.activeBoardID = QUuid::createUuid();
    const DashboardCollection before = collection;
    const DashboardSection& first = collection.boards[0].layout.sections[0];
    const QUuid widgetID = first.widgets[0].id;
    // This local hides the look-up function of the same name for the rest of the test.
    const QUuid sectionID = first.id;

    EXPECT_FALSE(add(collection, WidgetKind::clock).newWidget);
    EXPECT_FALSE(addSection(collection, QStringLiteral("Desk")).newSection);
    EXPECT_FALSE(reset(collection, {}).changed);
    EXPECT_FALSE(remove(collection, widgetID).changed);
    EXPECT_FALSE(updateSpan(collection, widgetID, 12).changed);
    EXPECT_FALSE(shiftWidget(collection, widgetID, 1).changed);
    EXPECT_FALSE(moveWidget(collection, widgetID, sectionID, 1).changed);
    EXPECT_FALSE(deleteSection(collection, sectionID).changed);
    EXPECT_FALSE(renameSection(collection, sectionID, QStringLiteral("X")).changed);
    EXPECT_EQ(collection, before);

    // Look-ups still read the first board, as the window shows it.
    EXPECT_EQ(specIndex(collection, widgetID), (SpecIndex{0, 0}));
}

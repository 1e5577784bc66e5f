/*
 * Runs the sections window and the boards window against an in-memory store, and checks that
 * edits, clicks and keys in their rows reach the store and that the rows then show what it holds.
 * The helpers build small collections, and two more read the rows back as plain lists of text. The
 * fixture's alert recorder counts beeps, keeps the delete questions and answers them, so a test
 * sets its answer before the click that asks. A store changed behind an open window shows there
 * once followStore() or reload() has run.
 */
#include "look/ClosureButton.h"
#include "look/FieldRow.h"
#include "look/PaddedTextField.h"
#include "settings/ManageBoardsWindowController.h"
#include "settings/SectionsWindowController.h"

#include "SettingsTestSupport.h"
#include "TempHome.h"
#include "UiEvents.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

WidgetSpec widget(WidgetKind kind)
{
    WidgetSpec spec;
    spec.id = QUuid::createUuid();
    spec.kind = kind;
    return spec;
}

// The widgets are all clocks, because the tests only look at how many there are: the count decides
// whether a deletion asks and how the question is worded.
DashboardSection section(const QString& title, std::size_t widgets)
{
    DashboardSection made;
    made.id = QUuid::createUuid();
    made.title = title;
    for (std::size_t i = 0; i < widgets; ++i)
        made.widgets.push_back(widget(WidgetKind::clock));
    return made;
}

// A grid board unless told otherwise. The name is stored as given, with no check for duplicates,
// so a test can set up whatever names it needs.
DashboardBoard board(const QString& name, std::vector<DashboardSection> sections,
                     BoardKind kind = BoardKind::grid)
{
    DashboardBoard made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.kind = kind;
    made.layout.sections = std::move(sections);
    return made;
}

// The first board becomes the active one, and an empty list gets a null id.
DashboardCollection collection(std::vector<DashboardBoard> boards)
{
    DashboardCollection all;
    all.boards = std::move(boards);
    // Read from all.boards, since the parameter has just been moved from and can no longer be
    // relied on to hold the boards.
    all.activeBoardID = all.boards.empty() ? QUuid() : all.boards.front().id;
    return all;
}

// Takes the text from each row's first field, so it gives what the window shows, which may differ
// from the store while an edit is unfinished.
QStringList names(const std::vector<FieldRow*>& rows)
{
    QStringList found;
    for (FieldRow* row : rows)
        found << row->fields().front()->text();
    return found;
}

// What stands between a board row's name field and its arrows.
QStringList accessories(FieldRow* row)
{
    QStringList found;
    // Direct children come in the order they were added to the row, and the tests compare the
    // result in that order. Visibility is not asked, so a hidden button or label would be listed
    // as well.
    for (QWidget* child : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* button = qobject_cast<ClosureButton*>(child)) {
            // The arrows and the delete button are left out, and the name field is neither a
            // button nor a label. What remains is the mark or "Switch", then "Duplicate".
            if (button != row->upButton() && button != row->downButton() &&
                button != row->deleteButton())
                found << button->text();
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            found << label->text();
        }
    }
    return found;
}

// GoogleTest makes a new fixture for each test, so beeps and questions start afresh and counts
// such as "one beep" need no reset.
class ListWindowsTest : public ::testing::Test {
protected:
    TempHome home;
    AlertRecorder alerts;
};

} // namespace

TEST_F(ListWindowsTest, SectionsAddTrimmedAndBlankTitlesBeep)
{
    MemoryEditing store(collection({board("Today", {section("Morning news", 0)})}));
    SectionsWindowController window(store);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sections"));
    EXPECT_EQ(window.size(), QSize(560, 460));
    EXPECT_EQ(window.addField()->placeholderText(), QStringLiteral("New section name"));

    // Spaces and a line break together count as blank: the window beeps and the store keeps its
    // single section.
    window.addField()->setText(QStringLiteral("   \n"));
    window.addSection();
    EXPECT_EQ(alerts.beeps, 1);
    EXPECT_EQ(store.layout().sections.size(), 1u);

    // The outer spaces go, the new section is put last and the field is emptied for the next name.
    window.addField()->setText(QStringLiteral("  Morning  "));
    window.addSection();
    EXPECT_EQ(names(window.rows()), QStringList({"Morning news", "Morning"}));
    EXPECT_TRUE(window.addField()->text().isEmpty());
}

TEST_F(ListWindowsTest, SectionDeletionAsksOnlyForSectionsWithWidgets)
{
    MemoryEditing store(collection({board("Today", {section("Empty", 0), section("One", 1),
                                                    section("Two", 2), section("Keep", 1)})}));
    SectionsWindowController window(store);
    // Looks the id up afresh on each call. As sections are deleted the next one moves to index 0,
    // so the same id(0) names "Empty", then "One", then "Two" and at last "Keep".
    const auto id = [&](int i) { return store.layout().sections[std::size_t(i)].id; };

    window.deleteSection(id(0));
    EXPECT_TRUE(alerts.questions.empty());
    // Two deletions, two questions: the empty section went without one. Both are accepted, since
    // the recorder's answer has not been changed yet, and their wording covers the singular and
    // the plural.
    window.deleteSection(id(0));
    window.deleteSection(id(0));
    ASSERT_EQ(alerts.questions.size(), 2u);
    EXPECT_EQ(alerts.questions[0].message, QStringLiteral("Delete \u201COne\u201D?"));
    EXPECT_EQ(alerts.questions[0].informative,
              QStringLiteral("This removes the section and its 1 widget."));
    EXPECT_EQ(alerts.questions[1].informative,
              QStringLiteral("This removes the section and its 2 widgets."));
    EXPECT_EQ(alerts.questions[1].acceptTitle, QStringLiteral("Delete"));

    // From here the recorder refuses, so "Keep" must survive with its widget.
    alerts.answer = false;
    window.deleteSection(id(0));
    EXPECT_EQ(names(window.rows()), QStringList({"Keep"})) << "Cancel keeps the section";
    EXPECT_EQ(store.layout().sections.front().widgets.size(), 1u);
}

TEST_F(ListWindowsTest, SectionRenameRestoresABlankNameAndRebuildsNeverRename)
{
    MemoryEditing store(collection({board("Today", {section("Alpha", 0), section("Beta", 0)})}));
    SectionsWindowController window(store);
    // The same field is used for three edits in a row, which works only because a rename leaves
    // the row in place.
    QLineEdit* field = window.rows().front()->fields().front();
    field->setText(QStringLiteral("  "));
    // The signal is sent by hand to end the edit without needing focus. A blank name puts the
    // stored title back and never reaches the store as a rename.
    emit field->editingFinished();
    EXPECT_EQ(field->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(store.renames, 0);

    field->setText(QStringLiteral(" First "));
    emit field->editingFinished(); // Return
    emit field->editingFinished(); // then Tab
    EXPECT_EQ(store.layout().sections.front().title, QStringLiteral("First"));

    // Counted after the edits above, so that only the moves are measured. Moving a row rebuilds
    // the list, and an old field that reported the end of its editing on the way out would raise
    // this count.
    const int before = store.renames;
    window.rows().front()->downButton()->click();
    EXPECT_EQ(names(window.rows()), QStringList({"Beta", "First"}));
    // The upper row is now "Beta", which has nowhere to go, so the order stays as it was.
    window.rows().front()->upButton()->click();
    EXPECT_EQ(names(window.rows()), QStringList({"Beta", "First"})) << "the first stays first";
    EXPECT_EQ(store.renames, before);
}

TEST_F(ListWindowsTest, SectionsOfNoBoardAreTheSampleLayouts)
{
    MemoryEditing store(DashboardCollection{});
    SectionsWindowController window(store);
    // The expected titles are read from the store instead of being written out here. The check
    // that they are not empty matters, as two empty lists would otherwise compare equal and prove
    // nothing.
    QStringList expected;
    for (const DashboardSection& s : store.layout().sections)
        expected << s.title;
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(names(window.rows()), expected);
}

TEST_F(ListWindowsTest, BoardRowsMarkTheCurrentBoardAndSwitchMovesTheMark)
{
    MemoryEditing store(collection({board("Today", {}), board("Markets", {})}));
    ManageBoardsWindowController window(store);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Boards"));
    EXPECT_EQ(window.size(), QSize(640, 500));
    ASSERT_EQ(names(window.rows()), QStringList({"Today", "Markets"}));
    EXPECT_EQ(accessories(window.rows()[0]), QStringList({"CURRENT", "Duplicate"}));
    EXPECT_EQ(accessories(window.rows()[1]), QStringList({"Switch", "Duplicate"}));

    // In a row that is not current, the first button found is "Switch". The rows are fetched again
    // for the checks below, since switching changes the accessories of both.
    window.rows()[1]->findChildren<ClosureButton*>().front()->click();
    EXPECT_EQ(store.all.activeBoardID, store.all.boards[1].id);
    EXPECT_EQ(accessories(window.rows()[0]), QStringList({"Switch", "Duplicate"}));
    EXPECT_EQ(accessories(window.rows()[1]), QStringList({"CURRENT", "Duplicate"}));
}

// The name fields end, and the buttons after them stand, at one place in every row, whichever
// board is the current one.
TEST_F(ListWindowsTest, BoardRowsLineUp)
{
    // A long name and a kiosk board are included because either could push a row's buttons out of
    // line with the others.
    MemoryEditing store(collection({board("Today", {}), board("Markets", {}),
                                    board("A much longer board name", {}, BoardKind::kiosk)}));
    for (const std::size_t active : {0u, 1u, 2u}) {
        // Set straight in the store before the window is built, so each pass starts with the mark
        // on another row.
        store.all.activeBoardID = store.all.boards[active].id;
        ManageBoardsWindowController window(store);
        window.show();
        // Lets the pending layout work run; geometry read before it would not be the final one.
        QCoreApplication::processEvents();
        const std::vector<FieldRow*> rows = window.rows();
        ASSERT_EQ(rows.size(), 3u);
        // Describes a row as the right edge of its name field followed by the left edges of its
        // other visible children. Both are in the row's own coordinates, so rows at different
        // heights can be compared.
        const auto columns = [](FieldRow* row) {
            QList<int> lefts{row->fields().front()->geometry().right()};
            for (QWidget* child : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child != row->fields().front() && child->isVisible())
                    lefts << child->geometry().left();
            }
            // The sort starts after the first entry, so the field's edge stays in front and is
            // compared with the field's edge in the other rows.
            std::sort(lefts.begin() + 1, lefts.end());
            return lefts;
        };
        for (FieldRow* row : rows)
            EXPECT_EQ(columns(row), columns(rows.front())) << "active " << active;
    }
}

TEST_F(ListWindowsTest, BoardsAddKioskUniqueAndRenameShowsTheStoredName)
{
    MemoryEditing store(collection({board("Kiosk", {}), board("Markets", {})}));
    ManageBoardsWindowController window(store);
    // "Kiosk" is taken by the first board, so the new one is named "Kiosk 2". It goes to the end
    // of the list and becomes the current board.
    window.addKioskBoard();
    ASSERT_EQ(store.all.boards.size(), 3u);
    EXPECT_EQ(store.all.boards.back().name, QStringLiteral("Kiosk 2"));
    EXPECT_EQ(store.all.boards.back().kind, BoardKind::kiosk);
    EXPECT_EQ(accessories(window.rows()[2]).front(), QStringLiteral("CURRENT"));

    // "Markets" belongs to another board, so the store settles on a different name. The field must
    // show that name and not the one typed, or the row would disagree with the store.
    QLineEdit* field = window.rows()[0]->fields().front();
    field->setText(QStringLiteral("Markets"));
    emit field->editingFinished();
    EXPECT_EQ(field->text(), store.all.boards[0].name);
    EXPECT_NE(field->text(), QStringLiteral("Markets"));

    window.addField()->setText(QStringLiteral(" "));
    window.addBoard();
    EXPECT_EQ(alerts.beeps, 1);
    EXPECT_EQ(store.all.boards.size(), 3u);
}

TEST_F(ListWindowsTest, BoardDeletionExplainsByKindAndCountAndKeepsTheLastBoard)
{
    // The wording depends on the kind and the count: a kiosk board speaks of panels, a grid board
    // of widgets, one widget takes the singular, and an empty board has its own sentence. The
    // function is static, so no window is needed for this part.
    const struct {
        BoardKind kind;
        std::size_t widgets;
        const char* expected;
    } cases[] = {
        {BoardKind::grid, 0, "This board is empty."},
        {BoardKind::grid, 1, "This removes the board and its 1 widget."},
        {BoardKind::grid, 3, "This removes the board and its 3 widgets."},
        {BoardKind::kiosk, 0, "This removes the empty Kiosk board."},
        {BoardKind::kiosk, 4, "This removes the Kiosk board and its 4 panels."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManageBoardsWindowController::deleteExplanation(c.kind, c.widgets),
                  QString::fromUtf8(c.expected));

    MemoryEditing store(collection({board("Only", {section("A", 2)})}));
    ManageBoardsWindowController window(store);
    // The only board holds two widgets and would otherwise call for a question; being the last one
    // comes first, so there is a beep and nothing is asked.
    window.rows()[0]->deleteButton()->click();
    EXPECT_EQ(alerts.beeps, 1);
    EXPECT_TRUE(alerts.questions.empty());
    EXPECT_EQ(store.all.boards.size(), 1u);

    // Added behind the window's back, so reload() has to run before the rows and the delete button
    // reflect two boards.
    store.addBoard(QStringLiteral("Second"), {});
    window.reload();
    alerts.answer = false;
    window.rows()[0]->deleteButton()->click();
    ASSERT_EQ(alerts.questions.size(), 1u);
    EXPECT_EQ(alerts.questions[0].message, QStringLiteral("Delete \u201COnly\u201D?"));
    EXPECT_EQ(alerts.questions[0].informative,
              QStringLiteral("This removes the board and its 2 widgets."));
    EXPECT_EQ(store.all.boards.size(), 2u);
    alerts.answer = true;
    window.rows()[0]->deleteButton()->click();
    EXPECT_EQ(names(window.rows()), QStringList({"Second"}));
}

// A board switched from the tabs or a section added from the gallery shows in an open window;
// the window's own rename, announced while it runs, leaves its rows (and the field) in place.
TEST_F(ListWindowsTest, ListsFollowChangesMadeElsewhere)
{
    MemoryEditing store(
        collection({board("Today", {section("Morning", 0)}), board("Markets", {})}));
    ManageBoardsWindowController boards(store);
    SectionsWindowController sections(store);
    // Stands in for the notice that goes out when the store changes: both windows are told,
    // including the one whose edit caused it.
    store.announce = [&] {
        boards.followStore();
        sections.followStore();
    };
    ASSERT_EQ(accessories(boards.rows()[0]).front(), QStringLiteral("CURRENT"));

    // Kept to compare by address after the rename. A rebuilt row would replace the field while its
    // own editingFinished is still being handled.
    FieldRow* const renamed = boards.rows()[1];
    QLineEdit* field = renamed->fields().front();
    field->setText(QStringLiteral("Money"));
    emit field->editingFinished();
    EXPECT_EQ(store.all.boards[1].name, QStringLiteral("Money"));
    EXPECT_EQ(boards.rows()[1], renamed);
    QLineEdit* title = sections.rows()[0]->fields().front();
    title->setText(QStringLiteral("Dawn"));
    emit title->editingFinished();
    EXPECT_EQ(sections.rows()[0]->fields().front(), title);

    // The sections window lists the sections of the active board, so after the switch to "Money",
    // which has none, its list must become empty.
    store.selectBoard(store.all.boards[1].id);
    boards.followStore();
    EXPECT_EQ(accessories(boards.rows()[0]).front(), QStringLiteral("Switch"));
    EXPECT_EQ(accessories(boards.rows()[1]).front(), QStringLiteral("CURRENT"));
    sections.followStore();
    EXPECT_TRUE(sections.rows().empty()); // the new board's sections: none

    // Goes to the active board, so it stands alone in the list, without the section of the first
    // board.
    store.addSection(QStringLiteral("From the gallery"));
    sections.followStore();
    EXPECT_EQ(names(sections.rows()), QStringList({"From the gallery"}));
}

// Return in a name field renames and the window stays open for the next edit.
TEST_F(ListWindowsTest, ReturnInANameFieldRenamesWithoutClosing)
{
    MemoryEditing store(collection({board("Today", {section("Morning", 0)})}));
    ManageBoardsWindowController boards(store);
    SectionsWindowController sections(store);
    const std::initializer_list<ManagedListWindow*> windows = {&boards, &sections};
    for (ManagedListWindow* window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        ASSERT_TRUE(UiEvents::showActive(window));
        QLineEdit* field = window->rows().front()->fields().front();
        field->setFocus();
        // Focus arrives through the event loop, so the test waits for it before it types.
        ASSERT_TRUE(UiEvents::waitFor([&] { return field->hasFocus(); }));
        field->setText(QStringLiteral("Renamed"));
        // Return sent to the window itself closes it, as the next test shows; here the field has
        // to use the key up so that it does not get that far.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
        window->close();
    }
    EXPECT_EQ(store.all.boards[0].name, QStringLiteral("Renamed"));
    EXPECT_EQ(store.all.boards[0].layout.sections[0].title, QStringLiteral("Renamed"));
}

TEST_F(ListWindowsTest, DoneReturnAndEscapeOnlyClose)
{
    MemoryEditing store(collection({board("Today", {section("A", 0)})}));
    // A fresh window for each key, because each of them closes the window. The key goes to the
    // window and not to a field, so no edit is involved.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SectionsWindowController window(store);
        ASSERT_TRUE(UiEvents::showActive(&window));
        QTest::keyClick(&window, Qt::Key(key));
        EXPECT_FALSE(window.isVisible());
    }
    ManageBoardsWindowController boards(store);
    boards.show();
    boards.doneButton()->click();
    EXPECT_FALSE(boards.isVisible());
    EXPECT_EQ(store.all.boards.size(), 1u);
    EXPECT_EQ(store.renames, 0);
}

// A name typed into the add field is added by Return there, as the add button would add it, and
// the window stays open for the next one; closing the window with a name still typed adds it
// too. A blank add field leaves Return to "Done".
TEST_F(ListWindowsTest, ATypedNewNameIsAddedByReturnAndNeverDropped)
{
    MemoryEditing store(collection({board("Today", {section("Morning", 0)})}));
    // This and the next lambda read the store and not the rows, so they show that a name was
    // really added and not just displayed.
    const auto sectionTitles = [&] {
        QStringList titles;
        for (const DashboardSection& s : store.layout().sections)
            titles << s.title;
        return titles;
    };
    const auto boardNames = [&] {
        QStringList found;
        for (const DashboardBoard& b : store.all.boards)
            found << b.name;
        return found;
    };
    // Pairs a way to build each window with a way to read its names, so that one body can test
    // both through their common base class.
    struct Case {
        const char* title;
        std::function<std::unique_ptr<ManagedListWindow>()> make;
        std::function<QStringList()> names;
    };
    const Case cases[] = {
        {"Sections", [&] { return std::make_unique<SectionsWindowController>(store); },
         sectionTitles},
        {"Boards", [&] { return std::make_unique<ManageBoardsWindowController>(store); },
         boardNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The later counts are relative to this list: with one section at the start, "Evening",
        // "Night" and "Late" bring it to four.
        const QStringList before = c.names();
        std::unique_ptr<ManagedListWindow> window = c.make();
        ASSERT_TRUE(UiEvents::showActive(window.get()));
        PaddedTextField* field = window->addField();
        field->setFocus();
        ASSERT_TRUE(UiEvents::waitFor([&] { return field->hasFocus(); }));
        QTest::keyClicks(field, QStringLiteral(" Evening "));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(window->isVisible()) << "Return in the add field is not \"Done\"";
        EXPECT_EQ(c.names(), before + QStringList{QStringLiteral("Evening")});
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(alerts.beeps, 0);

        QTest::keyClicks(field, QStringLiteral("Night"));
        // Qt reports the keypad's Enter as a key of its own, apart from Return, so it needs its
        // own check.
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(c.names().size(), before.size() + 2) << "the keypad's Enter adds too";

        // Typed, then the window closed by "Done": the name is added, not lost.
        QTest::keyClicks(field, QStringLiteral("Late"));
        window->doneButton()->click();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(c.names().size(), before.size() + 3);
        EXPECT_EQ(c.names().back(), QStringLiteral("Late"));

        // With nothing typed, Return in the add field is the window's "Done".
        ASSERT_TRUE(UiEvents::showActive(window.get()));
        // The same window object is shown again after closing, so the field pointer taken earlier
        // is still good.
        field->setFocus();
        ASSERT_TRUE(UiEvents::waitFor([&] { return field->hasFocus(); }));
        QTest::keyClicks(field, QStringLiteral("   "));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(c.names().size(), before.size() + 3) << "a blank name adds nothing";
        // Calling addSection() or addBoard() on a blank field beeps, as the earlier tests show.
        // Here Return has to close quietly instead, so a blank name must not take that path.
        EXPECT_EQ(alerts.beeps, 0);
    }
}

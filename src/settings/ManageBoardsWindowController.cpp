/*
 * Shows the boards of a store as rows and writes each edit to the store at once. The row and add
 * buttons call the store and then reload(), which throws the rows away and has buildRows() make
 * them again. Renaming is the exception: it corrects the text in the field and leaves the rows
 * standing. shownState() gives the base class a snapshot to compare, so that it can tell when the
 * store has changed elsewhere.
 */
#include "ManageBoardsWindowController.h"

#include "look/ClosureButton.h"
#include "look/FieldRow.h"
#include "look/Fonts.h"
#include "look/FormKit.h"
#include "look/Palette.h"
#include "look/SettingsAlerts.h"
#include "look/Typography.h"
#include "settings/BoardEditing.h"

#include <QHBoxLayout>
#include <QPointer>

#include <algorithm>

namespace {

// Adds an "s" for every count but 1: "0 widgets", "1 widget", "3 widgets". The noun must form its
// plural that way and be Latin-1 text.
QString plural(std::size_t count, const char* noun)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(noun) +
           (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

ManageBoardsWindowController::ManageBoardsWindowController(BoardEditing& store, QWidget* parent)
    : ManagedListWindow(store,
                        {QStringLiteral("Boards"),
                         QStringLiteral("Boards keep separate sections and widgets. Switching "
                                        "boards pauses the one you aren\u2019t viewing."),
                         QStringLiteral("New board"), QStringLiteral("New board name")},
                        QSize(640, 500), parent)
{
    QPointer<ManageBoardsWindowController> self = this;
    // The base constructor has already put the name field into this row, so the buttons land after
    // it and the stretch pushes them all to the left.
    addRow()->addWidget(new ClosureButton(QStringLiteral("Add board"),
                                          [self] {
                                              if (self)
                                                  self->addBoard();
                                          }),
                        0, Qt::AlignVCenter);
    addRow()->addWidget(new ClosureButton(QStringLiteral("Add Kiosk board"),
                                          [self] {
                                              if (self)
                                                  self->addKioskBoard();
                                          }),
                        0, Qt::AlignVCenter);
    addRow()->addStretch(1);
    // The first fill has to happen here, not in the base constructor: reload() calls the virtual
    // buildRows() and shownState(), which reach this class only once the base part is complete.
    reload();
}

// A Kiosk board counts its widgets as panels: kind kiosk with 1 widget gives "This removes the
// Kiosk board and its 1 panel." A count of 0 has a sentence of its own for both kinds.
QString ManageBoardsWindowController::deleteExplanation(BoardKind kind, std::size_t widgets)
{
    if (kind == BoardKind::kiosk) {
        return widgets == 0 ? QStringLiteral("This removes the empty Kiosk board.")
                            : QStringLiteral("This removes the Kiosk board and its ") +
                                  plural(widgets, "panel") + QLatin1Char('.');
    }
    return widgets == 0 ? QStringLiteral("This board is empty.")
                        : QStringLiteral("This removes the board and its ") +
                              plural(widgets, "widget") + QLatin1Char('.');
}

void ManageBoardsWindowController::buildRows()
{
    QPointer<ManageBoardsWindowController> self = this;
    const DashboardCollection& all = m_store.collection();
    // "CURRENT" and "Switch" take one width, so that the name fields end, and the buttons
    // after them stand, at the same place in every row.
    std::vector<QWidget*> firsts;
    for (const DashboardBoard& board : all.boards) {
        // The handlers below outlive this loop, so they capture a copy of the id and not the board
        // reference.
        const QUuid id = board.id;
        PaddedTextField* field = nameField(id, board.name, QStringLiteral("Board name"));
        QWidget* first = nullptr;
        if (board.id == all.activeBoardID) {
            auto* current = new FormKit::Label(QStringLiteral("CURRENT"), false);
            current->setFont(Typography::body(8, QFont::DemiBold));
            QPalette colours = current->palette();
            colours.setColor(QPalette::WindowText, Palette::textTertiary());
            current->setPalette(colours);
            current->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            first = current;
        } else {
            first = new ClosureButton(QStringLiteral("Switch"), [self, id] {
                if (!self)
                    return;
                // reload() removes the row this button sits in, but through deleteLater(), so the
                // button lives on until its handler has returned.
                self->m_store.selectBoard(id);
                self->reload();
            });
        }
        firsts.push_back(first);
        auto* duplicate = new ClosureButton(QStringLiteral("Duplicate"), [self, id] {
            if (!self)
                return;
            self->m_store.duplicateBoard(id);
            self->reload();
        });
        // The width 0 lets the name field stretch over the room left by the buttons. The up and
        // down handlers pass steps of -1 and 1 with the id, so they hold no index that could go
        // out of date.
        appendRow(new FieldRow(
            {field}, {0}, {first, duplicate},
            [self, id] {
                if (!self)
                    return;
                self->m_store.moveBoard(id, -1);
                self->reload();
            },
            [self, id] {
                if (!self)
                    return;
                self->m_store.moveBoard(id, 1);
                self->reload();
            },
            [self, id] {
                if (self)
                    self->deleteBoard(id);
            }));
    }
    // The common width is known only when every row exists, hence a second pass: size hints of 52
    // and 61 give both views 61.
    int firstWidth = 0;
    for (QWidget* first : firsts)
        firstWidth = std::max(firstWidth, first->sizeHint().width());
    for (QWidget* first : firsts)
        first->setFixedWidth(firstWidth);
}

// Each board adds two entries, its id with a mark for the active one and its name. Adding,
// deleting, reordering, switching or renaming therefore changes the list, while a change to a
// board's widgets does not.
QStringList ManageBoardsWindowController::shownState() const
{
    const DashboardCollection& all = m_store.collection();
    QStringList shown;
    for (const DashboardBoard& board : all.boards)
        shown << board.id.toString() +
                     (board.id == all.activeBoardID ? QStringLiteral(" * ") : QStringLiteral(" "))
              << board.name;
    return shown;
}

void ManageBoardsWindowController::addBoard()
{
    const std::optional<QString> name = takeNewName();
    if (!name)
        return;
    m_store.addBoard(*name, DashboardLayout{});
    // The field is cleared once the name is used; a name left in it would be added again when the
    // window closes.
    addField()->clear();
    reload();
}

// Does not read or clear the add field, so a name typed there stays for "Add board".
void ManageBoardsWindowController::addKioskBoard()
{
    m_store.addKioskBoard(QStringLiteral("Kiosk"));
    reload();
}

// The checks run in order: an unknown id is ignored, the last board only beeps, and the question
// comes after that. The store is touched only once the user has confirmed.
void ManageBoardsWindowController::deleteBoard(const QUuid& id)
{
    const std::optional<DashboardBoard> board = m_store.board(id);
    if (!board)
        return;
    if (m_store.collection().boards.size() < 2) {
        SettingsAlerts::beep();
        return;
    }
    // Counts over all sections: three sections with 2, 0 and 3 widgets give 5.
    std::size_t widgets = 0;
    for (const DashboardSection& section : board->layout.sections)
        widgets += section.widgets.size();
    const SettingsAlerts::Confirmation question{
        QStringLiteral("Delete \u201C") + board->name + QStringLiteral("\u201D?"),
        deleteExplanation(board->kind, widgets), QStringLiteral("Delete")};
    if (!SettingsAlerts::confirm(this, question))
        return;
    m_store.deleteBoard(id);
    reload();
}

// Spaces at the ends are dropped, and a blank name is not stored: the field goes back to the
// board's present name. There is no reload() here, because the field being edited has to stay in
// place.
void ManageBoardsWindowController::rename(const QUuid& id, QLineEdit* field)
{
    const QString name = field->text().trimmed();
    if (name.isEmpty()) {
        if (const std::optional<DashboardBoard> board = m_store.board(id))
            field->setText(board->name);
        return;
    }
    m_store.renameBoard(id, name);
    // Reads the name back so that the field shows what the store holds, not what was typed.
    if (const std::optional<DashboardBoard> board = m_store.board(id))
        field->setText(board->name);
}

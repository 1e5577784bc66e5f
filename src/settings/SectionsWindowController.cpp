/*
 * Lists the sections of the store's layout as rows and passes each add, move, rename and delete
 * straight to the store. Rows carry section ids rather than positions or pointers, so an action
 * still finds its section after the order has changed. Adding, moving and deleting end in
 * reload(), which shows the result; a rename leaves the rows standing.
 */
#include "SectionsWindowController.h"

#include "look/ClosureButton.h"
#include "look/FieldRow.h"
#include "look/FormKit.h"
#include "look/SettingsAlerts.h"
#include "settings/BoardEditing.h"

#include <QHBoxLayout>
#include <QPointer>

SectionsWindowController::SectionsWindowController(BoardEditing& store, QWidget* parent)
    : ManagedListWindow(store,
                        {QStringLiteral("Sections"),
                         QStringLiteral("Rename, reorder, or remove dashboard sections. Widgets "
                                        "move with their section."),
                         QStringLiteral("New section"), QStringLiteral("New section name")},
                        QSize(560, 460), parent)
{
    // A QPointer turns null when the window is destroyed, so a closure that outlives the window
    // does nothing.
    QPointer<SectionsWindowController> self = this;
    addRow()->addWidget(new ClosureButton(QStringLiteral("Add section"),
                                          [self] {
                                              if (self)
                                                  self->addSection();
                                          }),
                        0, Qt::AlignVCenter);
    addRow()->addStretch(1);
    // Called here and not left to the base constructor, because virtual calls made from there
    // would not reach this class's buildRows() and shownState().
    reload();
}

QString SectionsWindowController::deleteExplanation(std::size_t widgets)
{
    return QStringLiteral("This removes the section and its ") + QString::number(widgets) +
           (widgets == 1 ? QStringLiteral(" widget.") : QStringLiteral(" widgets."));
}

QStringList SectionsWindowController::shownState() const
{
    QStringList shown;
    // Two strings per section, in order, so a changed title, order or set of sections changes the
    // list. Widgets are not part of it.
    for (const DashboardSection& section : m_store.layout().sections)
        shown << section.id.toString() << section.title;
    return shown;
}

void SectionsWindowController::buildRows()
{
    QPointer<SectionsWindowController> self = this;
    for (const DashboardSection& section : m_store.layout().sections) {
        // Copied because the closures run long after the loop's section reference has ended.
        const QUuid id = section.id;
        PaddedTextField* field = nameField(id, section.title, QStringLiteral("Section name"));
        appendRow(new FieldRow(
            {field}, {0}, {},
            [self, id] {
                if (!self)
                    return;
                // An offset of -1 moves the section one place up, and 1 moves it one place down.
                self->m_store.moveSection(id, -1);
                self->reload();
            },
            [self, id] {
                if (!self)
                    return;
                self->m_store.moveSection(id, 1);
                self->reload();
            },
            [self, id] {
                if (self)
                    self->deleteSection(id);
            }));
    }
}

void SectionsWindowController::addSection()
{
    const std::optional<QString> title = takeNewName();
    if (!title)
        return;
    m_store.addSection(*title);
    addField()->clear();
    reload();
}

void SectionsWindowController::deleteSection(const QUuid& id)
{
    // Looked up again, since the section may have gone from the store after the row was built.
    const std::optional<DashboardSection> section = m_store.section(id);
    if (!section)
        return;
    // Only a section with widgets asks first; an empty one is deleted at once.
    if (!section->widgets.empty()) {
        const SettingsAlerts::Confirmation question{
            QStringLiteral("Delete \u201C") + section->title + QStringLiteral("\u201D?"),
            deleteExplanation(section->widgets.size()), QStringLiteral("Delete")};
        if (!SettingsAlerts::confirm(this, question))
            return;
    }
    m_store.deleteSection(id);
    reload();
}

void SectionsWindowController::rename(const QUuid& id, QLineEdit* field)
{
    const QString title = field->text().trimmed();
    // A title of nothing but spaces counts as empty: the stored title is put back and the store is
    // not touched. If the section no longer exists, the field stays as typed.
    if (title.isEmpty()) {
        if (const std::optional<DashboardSection> section = m_store.section(id))
            field->setText(section->title);
        return;
    }
    m_store.renameSection(id, title);
}

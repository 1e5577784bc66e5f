#pragma once

#include "look/SettingsWindow.h"

#include <QStringList>
#include <QUuid>

#include <optional>

class BoardEditing;
class ClosureButton;
class FieldRow;
class PaddedTextField;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

// The common frame of the sections and boards windows: a heading and hint, one row per item
// with a name field, a caption and an add row, and "Done". Every action goes to the store at
// once; there is nothing to save. A name typed into the add field is never lost: Return there
// adds it, as the add button does, and so does closing the window with it still typed.
class ManagedListWindow : public SettingsWindow {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString hint;
        QString addCaption;
        QString addPlaceholder;
    };

    ManagedListWindow(BoardEditing& store, const Texts& texts, QSize contentSize,
                      QWidget* parent = nullptr);

    PaddedTextField* addField() const { return m_addField; }
    ClosureButton* doneButton() const { return m_done; }
    // The rows in order, as last rebuilt.
    std::vector<FieldRow*> rows() const;

    // Rebuilds the rows from the store.
    void reload();
    // Rebuilds the rows when the store no longer holds what they show: a change made
    // elsewhere (a board switched from the tabs, a section added from the gallery). The
    // window's own edits, a rename under way included, are already shown and rebuild nothing.
    void followStore();

protected:
    // The add row's buttons go after the field.
    QHBoxLayout* addRow() const { return m_addRow; }
    // A name field for one item, tagged with its id.
    PaddedTextField* nameField(const QUuid& id, const QString& name, const QString& placeholder);
    void appendRow(FieldRow* row);
    virtual void buildRows() = 0;
    // What the rows show of the store, for telling whether it changed under them.
    virtual QStringList shownState() const = 0;
    virtual void rename(const QUuid& id, QLineEdit* field) = 0;
    // What the add button next to the add field does with the name typed there.
    virtual void addFromField() = 0;
    // The add field's text trimmed; beeps and gives nothing when it is blank.
    std::optional<QString> takeNewName();

    void windowWillClose() override;

    BoardEditing& m_store;

private:
    void renameFrom(QLineEdit* field);
    bool holdsNewName() const;

    PaddedTextField* m_addField = nullptr;
    QVBoxLayout* m_rowsStack = nullptr;
    QHBoxLayout* m_addRow = nullptr;
    ClosureButton* m_done = nullptr;
    bool m_reloading = false;
    bool m_renaming = false;
    QStringList m_shown;
};

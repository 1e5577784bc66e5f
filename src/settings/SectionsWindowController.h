#pragma once

#include "settings/ManagedListWindow.h"

// The "Sections" window: rename, reorder and delete the active board's sections and add new
// ones, each at once.
class SectionsWindowController : public ManagedListWindow {
    Q_OBJECT
public:
    explicit SectionsWindowController(BoardEditing& store, QWidget* parent = nullptr);

    void addSection();
    void deleteSection(const QUuid& id);

    // "This removes the section and its 3 widgets."
    static QString deleteExplanation(std::size_t widgets);

protected:
    void buildRows() override;
    QStringList shownState() const override;
    void rename(const QUuid& id, QLineEdit* field) override;
    void addFromField() override { addSection(); }
};

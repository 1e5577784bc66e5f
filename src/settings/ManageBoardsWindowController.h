#pragma once

#include "settings/ManagedListWindow.h"

#include "model/Dashboard.h"

// The "Boards" window: rename, reorder, switch to, duplicate and delete boards, and add grid
// and kiosk boards, each at once. The last board cannot be deleted.
class ManageBoardsWindowController : public ManagedListWindow {
    Q_OBJECT
public:
    explicit ManageBoardsWindowController(BoardEditing& store, QWidget* parent = nullptr);

    void addBoard();
    void addKioskBoard();
    void deleteBoard(const QUuid& id);

    // The alert's informative text for a board of the kind holding this many widgets.
    static QString deleteExplanation(BoardKind kind, std::size_t widgets);

protected:
    void buildRows() override;
    QStringList shownState() const override;
    void rename(const QUuid& id, QLineEdit* field) override;
    void addFromField() override { addBoard(); }
};

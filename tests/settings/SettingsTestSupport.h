/*
 * Lets settings tests edit boards in memory and answer alerts without a dialog. MemoryEditing
 * hands its edits to the DashboardEdits functions, working on a public collection that a test can
 * read directly. AlertRecorder hooks itself into the static functions of SettingsAlerts when built
 * and unhooks when destroyed, so a second one alive at the same time would replace the first one's
 * hooks.
 */
#pragma once

#include "look/SettingsAlerts.h"
#include "settings/BoardEditing.h"
#include "store/DashboardEdits.h"

#include <QString>

#include <functional>
#include <vector>

// The dashboard's collection in memory, edited as the store edits it.
class MemoryEditing : public BoardEditing {
public:
    explicit MemoryEditing(DashboardCollection all) : all(std::move(all)) {}

    const DashboardCollection& collection() const override { return all; }
    DashboardLayout layout() const override
    {
        for (const DashboardBoard& board : all.boards) {
            if (board.id == all.activeBoardID)
                return board.layout;
        }
        // The active id names no board here, so the first board is read instead.
        if (!all.boards.empty())
            return all.boards.front().layout;
        // Made once and kept, so repeated calls return the same section and widget ids. The field
        // is mutable because this method is const.
        if (!sample)
            sample = DashboardLayout::sample();
        return *sample;
    }
    void selectBoard(const QUuid& id) override { DashboardEdits::selectBoard(all, id); }
    std::optional<QUuid> addBoard(const QString& name, const DashboardLayout& layout) override
    {
        return DashboardEdits::addBoard(all, name, layout).newBoard;
    }
    std::optional<QUuid> addKioskBoard(const QString& name) override
    {
        return DashboardEdits::addKioskBoard(all, name, {}).newBoard;
    }
    std::optional<QUuid> duplicateBoard(const QUuid& id) override
    {
        return DashboardEdits::duplicateBoard(all, id).newBoard;
    }
    void renameBoard(const QUuid& id, const QString& name) override
    {
        // Counted before the edit runs, so a rename that changes nothing, such as one to a blank
        // name, counts and announces as well.
        ++renames;
        DashboardEdits::renameBoard(all, id, name);
        if (announce)
            announce(); // as the real store does, while the rename is under way
    }
    void moveBoard(const QUuid& id, int offset) override
    {
        DashboardEdits::moveBoard(all, id, offset);
    }
    void deleteBoard(const QUuid& id) override { DashboardEdits::deleteBoard(all, id); }
    std::optional<QUuid> addSection(const QString& title) override
    {
        return DashboardEdits::addSection(all, title).newSection;
    }
    void renameSection(const QUuid& id, const QString& title) override
    {
        ++renames;
        DashboardEdits::renameSection(all, id, title);
        if (announce)
            announce();
    }
    void moveSection(const QUuid& id, int offset) override
    {
        DashboardEdits::moveSection(all, id, offset);
    }
    void deleteSection(const QUuid& id) override { DashboardEdits::deleteSection(all, id); }

    DashboardCollection all;
    mutable std::optional<DashboardLayout> sample;
    int renames = 0;
    // Called after a rename, as the store announces a layout change.
    std::function<void()> announce;
};

// Counts beeps and answers confirmations, recording what they asked.
class AlertRecorder {
public:
    AlertRecorder()
    {
        SettingsAlerts::setBeeper([this] { ++beeps; });
        SettingsAlerts::setConfirmer([this](QWidget*, const SettingsAlerts::Confirmation& q) {
            questions.push_back(q);
            return answer;
        });
    }
    ~AlertRecorder()
    {
        SettingsAlerts::setBeeper({});
        SettingsAlerts::setConfirmer({});
    }
    // The hooks hold the address of this object. A copy would have counters that no hook fills,
    // and its destructor would unhook the original.
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    int beeps = 0;
    bool answer = true;
    std::vector<SettingsAlerts::Confirmation> questions;
};

#pragma once

#include "model/Dashboard.h"

#include <QString>
#include <QUuid>

#include <optional>

// What the sections and boards windows ask of the dashboard store. Every edit takes effect at
// once: the store saves and announces the layout change itself. An id that names nothing
// changes nothing.
class BoardEditing {
public:
    virtual ~BoardEditing() = default;

    virtual const DashboardCollection& collection() const = 0;
    // The active board's layout, else the first board's, else the sample layout.
    virtual DashboardLayout layout() const = 0;

    virtual void selectBoard(const QUuid& id) = 0;
    virtual std::optional<QUuid> addBoard(const QString& name, const DashboardLayout& layout) = 0;
    virtual std::optional<QUuid> addKioskBoard(const QString& name) = 0;
    virtual std::optional<QUuid> duplicateBoard(const QUuid& id) = 0;
    virtual void renameBoard(const QUuid& id, const QString& name) = 0;
    virtual void moveBoard(const QUuid& id, int offset) = 0;
    virtual void deleteBoard(const QUuid& id) = 0;

    virtual std::optional<QUuid> addSection(const QString& title) = 0;
    virtual void renameSection(const QUuid& id, const QString& title) = 0;
    virtual void moveSection(const QUuid& id, int offset) = 0;
    virtual void deleteSection(const QUuid& id) = 0;

    // Look-ups over the collection and the active layout.
    std::optional<DashboardBoard> board(const QUuid& id) const;
    std::optional<DashboardSection> section(const QUuid& id) const;
};

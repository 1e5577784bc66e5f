#pragma once

#include "dashboard/TileFactory.h"

#include <QHash>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

// A tile host over plain maps that records the actions the tiles ask for.
class FakeTileHost : public TileHost {
public:
    QObject* guard() override { return object.get(); }

    const WidgetPayload* payload(const QUuid& id) const override
    {
        const auto it = payloads.find(id);
        return it == payloads.end() ? nullptr : &it->second;
    }
    LoadState state(const QUuid& id) const override { return states.value(id, LoadState::idle()); }
    std::optional<QDateTime> staleSince(const QUuid& id) const override
    {
        return stale.contains(id) ? std::optional(stale.value(id)) : std::nullopt;
    }
    std::optional<QDateTime> lastUpdated(const QUuid& id) const override
    {
        return updated.contains(id) ? std::optional(updated.value(id)) : std::nullopt;
    }
    std::optional<TemplatePresentation> templateDefinition(const QString& id) const override
    {
        const auto it = definitions.find(id);
        return it == definitions.end() ? std::nullopt : std::optional(it->second);
    }

    void removeWidget(const WidgetSpec& spec) override { removed.push_back(spec.id); }
    void enlargeWidget(const WidgetSpec& spec, qreal width) override
    {
        enlarged.push_back({spec.id, width});
    }
    void configureWidget(const QUuid& id) override { configured.push_back(id); }
    void retry(const QUuid& id) override { retried.push_back(id); }

    // Reset it to stand for a window that is gone.
    std::unique_ptr<QObject> object = std::make_unique<QObject>();
    std::map<QUuid, WidgetPayload> payloads;
    QHash<QUuid, LoadState> states;
    QHash<QUuid, QDateTime> stale;
    QHash<QUuid, QDateTime> updated;
    std::map<QString, TemplatePresentation> definitions;

    std::vector<QUuid> removed;
    std::vector<std::pair<QUuid, qreal>> enlarged;
    std::vector<QUuid> configured;
    std::vector<QUuid> retried;
};

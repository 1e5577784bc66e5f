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

    // What the window would hand the factory for the widget, read from the maps.
    TileRecord record(const WidgetSpec& spec) const
    {
        TileRecord record;
        if (const auto it = payloads.find(spec.id); it != payloads.end())
            record.payload = &it->second;
        record.state = states.value(spec.id, LoadState::idle());
        if (stale.contains(spec.id))
            record.staleSince = stale.value(spec.id);
        if (updated.contains(spec.id))
            record.lastUpdated = updated.value(spec.id);
        if (spec.config && spec.config->template_) {
            if (const auto it = definitions.find(spec.config->template_->definitionID);
                it != definitions.end())
                record.definition = it->second;
        }
        record.boardID = boardID;
        return record;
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
    std::optional<QUuid> boardID;

    std::vector<QUuid> removed;
    std::vector<std::pair<QUuid, qreal>> enlarged;
    std::vector<QUuid> configured;
    std::vector<QUuid> retried;
};

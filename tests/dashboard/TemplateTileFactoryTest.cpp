/*
 * Checks when TileFactory gives a template widget its real tile. The same widget and payload are
 * built twice, first without and then with a definition in the host, so the definition is the only
 * difference between the two results.
 */
#include "FakeTileHost.h"

#include "datawidgets/TemplateDefinition.h"
#include "datawidgets/TemplatePanelTile.h"
#include "look/TileView.h"

#include <gtest/gtest.h>

namespace {

TEST(TileFactory, ADataWidgetWithItsDefinitionAndPayloadGetsItsOwnTile)
{
    WidgetConfig config;
    // This id links the pieces: the config, the snapshot and the host's definitions entry must all
    // carry it.
    config.template_ = TemplateConfig{QStringLiteral("rates")};
    const WidgetSpec widget{QUuid::createUuid(), WidgetKind::template_, 6, config};

    TemplateSnapshot panel;
    panel.definitionID = QStringLiteral("rates");
    panel.renderer = TemplateRendererKind::panel;
    panel.updated = QDateTime::currentDateTimeUtc();
    FakeTileHost host;
    host.payloads.emplace(widget.id, WidgetPayload{panel});

    // Without the definition the placeholder stands in, cached data or not.
    std::unique_ptr<TileView> missing(
        TileFactory::makeTile(widget, host.record(widget), false, host));
    EXPECT_FALSE(dynamic_cast<TemplatePanelTile*>(missing.get()));

    TemplateDefinition definition;
    definition.id = QStringLiteral("rates");
    definition.title = QStringLiteral("Rates");
    // Deliberately not the snapshot's panel renderer, so the tile type below shows which of the
    // two is followed.
    definition.render.type = QStringLiteral("list");
    TemplatePresentation presentation{definition.title, {}, {}, definition.effectiveHeight()};
    presentation.definition = std::make_shared<const TemplateDefinition>(definition);
    host.definitions[QStringLiteral("rates")] = presentation;
    // The first tile doesn't change by itself; a second build picks up the new definition.
    std::unique_ptr<TileView> tile(TileFactory::makeTile(widget, host.record(widget), false, host));
    EXPECT_TRUE(dynamic_cast<TemplatePanelTile*>(tile.get())); // the snapshot's renderer decides
    EXPECT_EQ(tile->title(), "Rates");
    EXPECT_TRUE(bool(tile->onConfigure)); // the builder edits it
}

} // namespace

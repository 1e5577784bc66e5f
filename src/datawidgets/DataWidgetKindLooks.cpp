/*
 * Builds, updates and configures the tiles of custom and data widgets, and registers these
 * functions with KindLooks, one entry per widget kind. A build function turns the payload of a
 * TileInput into a new tile, or returns null when there is nothing to draw. An update function
 * puts a later record into a tile that already exists and answers whether that worked. The
 * functions keep no state between calls, so whatever they show comes from the input, the record or
 * the config passed in.
 */
#include "DataWidgetKindLooks.h"

#include "datawidgets/CustomEditor.h"
#include "datawidgets/TemplateEditor.h"
#include "datawidgets/TemplatePanelTile.h"
#include "look/KindLooks.h"
#include "tiles/CustomTile.h"

namespace {

// A preview without data of its own shows a sample stat.
TileView* buildCustom(const TileInput& in)
{
    const QString title =
        in.config.custom ? in.config.custom->effectiveTitle() : QStringLiteral("Custom");
    if (const auto* custom = in.payload<CustomSnapshot>())
        return new CustomTile(*custom, title);
    // Outside a preview, null says there is no tile to show yet. The sample below must stay behind
    // this check, or a live widget without data would show invented numbers.
    if (!in.preview)
        return nullptr;
    CustomSnapshot sample;
    sample.renderer = CustomRenderer::stat;
    sample.value = QStringLiteral("1,284");
    sample.label = QStringLiteral("Active users");
    sample.detail = QStringLiteral("Sample JSON endpoint");
    sample.updated = QDateTime::currentDateTime();
    return new CustomTile(sample, QStringLiteral("Custom"));
}

// A new result of the same shape shows on the tile as it stands.
bool updateCustom(TileView& tile, const WidgetConfig& config, const TileRecord& record)
{
    // The cast gives null for a tile of another class, and a record without a custom payload gives
    // null too. The && chain below then returns false before either pointer is used.
    auto* shown = qobject_cast<CustomTile*>(&tile);
    const auto* custom = record.payloadAs<CustomSnapshot>();
    const QString title =
        config.custom ? config.custom->effectiveTitle() : QStringLiteral("Custom");
    return shown && custom && shown->showSnapshot(*custom, title);
}

// Without its definition a data widget has nothing to draw its data with.
TileView* buildTemplate(const TileInput& in)
{
    // Three things can be absent: the payload, the record's definition entry, and the definition
    // inside that entry. They are tested in this order because each later test dereferences the
    // one before.
    const auto* data = in.payload<TemplateSnapshot>();
    if (!data || !in.record.definition || !in.record.definition->definition)
        return nullptr;
    return TemplateTileFactory::make(*data, *in.record.definition->definition);
}

bool updateTemplate(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    const auto* data = record.payloadAs<TemplateSnapshot>();
    return data && record.definition && record.definition->definition &&
           TemplateTileFactory::update(tile, *data, *record.definition->definition);
}

SettingsEditor* customEditor(const WidgetSpec&, const WidgetConfig& base)
{
    // A widget without settings of its own opens the editor on a default CustomConfig rather than
    // failing.
    return new CustomEditor(base.custom.value_or(CustomConfig{}));
}

SettingsEditor* templateEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new TemplateEditor(base.template_.value_or(TemplateConfig{}));
}

std::optional<QString> customTitle(const WidgetConfig& config)
{
    // No config means no title from here, unlike the tile functions, which fall back to "Custom".
    if (!config.custom)
        return std::nullopt;
    return config.custom->effectiveTitle();
}

} // namespace

void registerDataWidgetKindLooks()
{
    KindLooks::add({
        .kind = WidgetKind::custom,
        .accent = PaletteToken::weather,
        .height = 180,
        .heightFollowsContent = true,
        .previewWidth = 372,
        .placeholderTitle = &customTitle,
        .previewsWithoutFetching = true,
        .group = GalleryGroup::advanced,
        .opensSettingsWhenAdded = true,
        .editor = &customEditor,
        .windowSize = {700, 620},
        .hint =
            QStringLiteral("Fetch JSON from any URL and map fields to a stat, list, or sparkline."),
        .build = &buildCustom,
        .update = &updateCustom,
    });
    KindLooks::add({
        .kind = WidgetKind::template_,
        .accent = PaletteToken::weather,
        .height = 360,
        .heightFollowsContent = true,
        // The gallery shows a definition at a width of its own.
        .previewWidth = 408,
        .editor = &templateEditor,
        .windowSize = {700, 360},
        .build = &buildTemplate,
        .update = &updateTemplate,
    });
}

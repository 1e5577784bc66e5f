#include "DataWidgetKindLooks.h"

#include "datawidgets/TemplatePanelTile.h"
#include "look/KindLooks.h"

namespace {

// Without its definition a data widget has nothing to draw its data with.
TileView* buildTemplate(const TileInput& in)
{
    const auto* data = in.payload<TemplateSnapshot>();
    if (!data || !in.record.definition || !in.record.definition->definition)
        return nullptr;
    return TemplateTileFactory::make(*data, *in.record.definition->definition);
}

} // namespace

void registerDataWidgetKindLooks()
{
    KindLooks::add({
        .kind = WidgetKind::template_,
        .accent = PaletteToken::weather,
        .height = 360,
        // The gallery shows a definition at a width of its own.
        .previewWidth = 408,
        .windowSize = {700, 360},
        .build = &buildTemplate,
    });
}

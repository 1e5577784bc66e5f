/*
 * Connects five widget kinds to what the user sees of them. A build function takes the typed
 * payload out of the input and makes a tile from it; where an update function is registered, it
 * offers a later payload to the existing tile and reports whether that tile took it. Editors start
 * from the widget's settings or from defaults. registerFunKindLooks() hands all of this to
 * KindLooks.
 */
#include "FunKindLooks.h"

#include "look/KindLooks.h"
#include "widgets/fun/AnimalEditor.h"
#include "widgets/fun/AnimalTile.h"
#include "widgets/fun/FortuneCookieEditor.h"
#include "widgets/fun/FortuneCookieTile.h"
#include "widgets/fun/HoroscopeEditor.h"
#include "widgets/fun/HoroscopeTile.h"
#include "widgets/fun/MagicEightBallTile.h"
#include "widgets/fun/TarotEditor.h"
#include "widgets/fun/TarotTile.h"

namespace {

TileView* buildHoroscope(const TileInput& in)
{
    // Null when the input carries no HoroscopeSnapshot; the result is then nullptr instead of a
    // tile.
    const auto* horoscope = in.payload<HoroscopeSnapshot>();
    return horoscope ? new HoroscopeTile(*horoscope) : nullptr;
}

bool updateHoroscope(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<HoroscopeTile*>(&tile);
    const auto* horoscope = record.payloadAs<HoroscopeSnapshot>();
    // False if the tile is of another class, the record holds no HoroscopeSnapshot, or the tile
    // declines the snapshot. The order matters: && stops at the first false, so neither pointer is
    // used while null.
    return shown && horoscope && shown->showSnapshot(*horoscope);
}

TileView* buildTarot(const TileInput& in)
{
    const auto* tarot = in.payload<TarotSnapshot>();
    return tarot ? new TarotTile(*tarot) : nullptr;
}

bool updateTarot(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<TarotTile*>(&tile);
    const auto* tarot = record.payloadAs<TarotSnapshot>();
    return shown && tarot && shown->showSnapshot(*tarot);
}

TileView* buildAnimalOfDay(const TileInput& in)
{
    const auto* animal = in.payload<AnimalSnapshot>();
    // The photo comes from the payload but its fit from the settings, or from a default
    // AnimalConfig when the widget has none.
    return animal ? new AnimalTile(*animal, in.config.animalOfDay.value_or(AnimalConfig{}).imageFit)
                  : nullptr;
}

// Another fortune moves the widget's offset one on from the fortune shown.
TileView* buildFortuneCookie(const TileInput& in)
{
    const auto* fortune = in.payload<FortuneSnapshot>();
    if (!fortune)
        return nullptr;
    const FortuneCookieConfig config = in.config.fortune.value_or(FortuneCookieConfig{});
    const QUuid id = in.spec.id;
    // Worked out now and copied into the action with the id, so the action does not refer back to
    // the input. The offset is fixed per tile: if anotherOffset() gives 4, two presses on the same
    // tile both pass 4.
    const qint64 next = config.anotherOffset();
    return new FortuneCookieTile(
        *fortune, config,
        guardedAction(in.host, [id, next](TileHost& host) { host.updateFortuneCookie(id, next); }));
}

bool updateFortuneCookie(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<FortuneCookieTile*>(&tile);
    const auto* fortune = record.payloadAs<FortuneSnapshot>();
    // A cookie view cracks open only once, so a different fortune has to give false here for its
    // cookie to open afresh.
    return shown && fortune && shown->showSnapshot(*fortune);
}

TileView* buildMagicEightBall(const TileInput&)
{
    return new MagicEightBallTile();
}

SettingsEditor* horoscopeEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new HoroscopeEditor(base.horoscope.value_or(HoroscopeConfig{}));
}

SettingsEditor* tarotEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new TarotEditor(base.tarot.value_or(TarotConfig{}));
}

SettingsEditor* animalEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new AnimalEditor(base.animalOfDay.value_or(AnimalConfig{}));
}

SettingsEditor* fortuneEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new FortuneCookieEditor(base.fortune.value_or(FortuneCookieConfig{}));
}

} // namespace

// Designated initializers must follow the order in which the struct declares its fields, so a new
// field goes in at its declared place, not at the end. A field left out keeps its default.
void registerFunKindLooks()
{
    using G = GalleryGroup;
    using T = PaletteToken;
    KindLooks::add({
        .kind = WidgetKind::horoscope,
        .accent = T::horoscope,
        .height = 360,
        .previewWidth = 372,
        .group = G::briefing,
        .opensSettingsWhenAdded = true,
        .editor = &horoscopeEditor,
        .windowSize = {700, 360},
        .hint = QStringLiteral("Pick your sign. The daily reading is cached; moon phase and "
                               "planetary day are calculated locally. For entertainment."),
        .build = &buildHoroscope,
        .update = &updateHoroscope,
    });
    KindLooks::add({
        .kind = WidgetKind::tarot,
        .accent = T::tarot,
        .height = 360,
        .previewWidth = 408,
        .group = G::briefing,
        .opensSettingsWhenAdded = true,
        .editor = &tarotEditor,
        .windowSize = {700, 300},
        .hint = QStringLiteral("A local daily tarot draw. Reversed cards can be turned on or "
                               "off; the card changes at midnight. For entertainment."),
        .build = &buildTarot,
        .update = &updateTarot,
    });
    // Without an update function, this entry offers no way to put a new photo into an existing
    // tile.
    KindLooks::add({
        .kind = WidgetKind::animalOfDay,
        .accent = T::launch,
        .height = 336,
        .previewWidth = 408,
        .group = G::briefing,
        .editor = &animalEditor,
        .windowSize = {700, 390},
        .hint = QStringLiteral("Pick a dog, a cat, or a surprise, and choose whether photos "
                               "fill the card or show in full over a blurred backdrop."),
        .build = &buildAnimalOfDay,
    });
    KindLooks::add({
        .kind = WidgetKind::fortuneCookie,
        .accent = T::fortune,
        .height = 380,
        .group = G::briefing,
        .editor = &fortuneEditor,
        .windowSize = {700, 340},
        .hint = QStringLiteral("Choose whether to show lucky numbers and whether to start from "
                               "today's fortune."),
        .build = &buildFortuneCookie,
        .update = &updateFortuneCookie,
    });
    // The tile is built without reading its input, so a preview needs no fetched payload. No
    // editor is given, in step with hasSettings = false in the kind's descriptor.
    KindLooks::add({
        .kind = WidgetKind::magicEightBall,
        .accent = T::eightBall,
        .height = 360,
        .previewWidth = 390,
        .previewsWithoutFetching = true,
        .group = G::briefing,
        .windowSize = {700, 300},
        .build = &buildMagicEightBall,
    });
}

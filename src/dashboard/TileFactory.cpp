/*
 * Builds a tile in three steps: the text offset is set for the time of the build, the kind's own
 * builder runs if the record holds data it can use, and otherwise a placeholder takes its place.
 * Either way finish() then adds the data's times and, except on focus copies, the board actions.
 * contentOf() and updateInPlace() serve to avoid that work, the first by giving a comparable value
 * of what would be drawn, the second by changing a tile that exists. The text offset override is
 * state outside the tiles, which is why it is set only within a scope.
 */
#include "TileFactory.h"

#include "datawidgets/TemplateService.h"
#include "look/KindLooks.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/TileView.h"
#include "look/Typography.h"
#include "platform/AppPreferences.h"
#include "tiles/ErrorTile.h"
#include "tiles/SkeletonTile.h"

#include <QPointer>

namespace {

// Puts the text offset back however the build ends.
class OffsetOverrideScope {
public:
    // Saves the override in force instead of assuming none, so scopes can nest and each puts back
    // what it found. Without a focus copy nothing is set, and an outer override stays in effect.
    explicit OffsetOverrideScope(bool focusCopy) : m_saved(Typography::offsetOverride())
    {
        if (focusCopy)
            Typography::setOffsetOverride(TileFactory::focusOffset());
    }
    ~OffsetOverrideScope() { Typography::setOffsetOverride(m_saved); }
    // A copy would put the saved offset back a second time, at the end of its own life.
    OffsetOverrideScope(const OffsetOverrideScope&) = delete;
    OffsetOverrideScope& operator=(const OffsetOverrideScope&) = delete;

private:
    std::optional<int> m_saved;
};

// The overrides of a data widget's placeholder; absent values fall back on the kind's own.
struct Presentation {
    std::optional<QString> title;
    std::optional<QString> symbol;
    std::optional<TintColor> accent;
    std::optional<qreal> height;
};

// The age and stale mark come from the record for every kind alike, so a tile shown from the
// cache always says when its data was fetched.
void finish(TileView* tile, const WidgetSpec& spec, const TileRecord& record, bool focusCopy,
            TileHost& host)
{
    // Comes before the return for focus copies, so they show the times as well.
    TileFactory::applyTimes(tile, spec, record);

    if (focusCopy) {
        tile->enablePreviewMode();
        return;
    }
    // The raw host pointer is used only while the guard object lives, so a host's guard must not
    // outlive the host. The widget is copied because the actions run long after the caller's spec
    // may be gone.
    QPointer<QObject> guard = host.guard();
    TileHost* target = &host;
    const WidgetSpec widget = spec;
    tile->onRemove = [guard, target, widget] {
        if (guard)
            target->removeWidget(widget);
    };
    QPointer<TileView> weakTile = tile;
    tile->onEnlarge = [guard, target, widget, weakTile] {
        // The width is read at the click, since the layout may have resized the tile after it was
        // built.
        if (guard && weakTile)
            target->enlargeWidget(widget, weakTile->width());
    };
    if (TileFactory::hasSettings(spec.kind)) {
        tile->onConfigure = [guard, target, id = spec.id] {
            if (guard)
                target->configureWidget(id);
        };
    }
}

} // namespace

void TileFactory::applyTimes(TileView* tile, const WidgetSpec& spec, const TileRecord& record)
{
    // Figures kept through a failed load say why they are not newer.
    const LoadState::Failed* failed = record.state.failedState();
    tile->setStale(record.staleSince, failed ? failed->message : QString());
    tile->setLastUpdated(record.lastUpdated);
    if (showsUpdatedAge(spec.kind))
        tile->showUpdatedAge(record.lastUpdated);
}

std::optional<TileFactory::Content> TileFactory::contentOf(const WidgetSpec& spec,
                                                           const TileRecord& record)
{
    Content content;
    content.spec = spec;
    if (record.payload) {
        try {
            // Payloads are compared as text, so two loads that bring equal values count as equal
            // although they are separate objects.
            content.payload = json::encodeText(*record.payload);
        } catch (const json::EncodeError&) {
            return std::nullopt;
        }
    }
    // The index tells only which case the state is in. The failure message is compared on its own,
    // so two failures with different messages differ.
    content.state = record.state.value.index();
    if (const LoadState::Failed* failed = record.state.failedState())
        content.failure = failed->message;
    // Left out for the other kinds, because a newer fetch time would otherwise make every refresh
    // look like a change.
    if (KindLooks::of(spec.kind).drawsFetchTime)
        content.fetchTime = record.lastUpdated;
    if (const std::optional<TemplatePresentation>& definition = record.definition) {
        content.hasDefinition = true;
        content.definitionTitle = definition->title;
        content.definitionIcon = definition->icon;
        content.definitionAccent = definition->accent;
        content.definitionHeight = definition->effectiveHeight;
        // Compared by address and never followed here; the same definition loaded again at another
        // address counts as different and leads to a new build.
        content.definition = definition->definition.get();
    }
    content.boardID = record.boardID;
    if (const std::optional<SunTimes>& sun = record.sunTimes) {
        content.sunrise = sun->sunrise;
        content.sunset = sun->sunset;
        content.zone = sun->zone.id();
    }
    return content;
}

std::optional<qreal> TileFactory::heightBeforeBuilding(const WidgetSpec& spec)
{
    if ((spec.config && spec.config->template_) || KindLooks::of(spec.kind).heightFollowsContent)
        return std::nullopt;
    return TileMetrics::height(spec.kind);
}

bool TileFactory::isLocalKind(WidgetKind kind)
{
    return !kind.hasPayload();
}

bool TileFactory::showsUpdatedAge(WidgetKind kind)
{
    return KindLooks::of(kind).showsUpdatedAge;
}

bool TileFactory::hasSettings(WidgetKind kind)
{
    return kind.hasSettings();
}

bool TileFactory::payloadMatches(WidgetKind kind, const WidgetPayload& payload)
{
    return !isLocalKind(kind) && payload.kind() == kind;
}

bool TileFactory::hasOwnTile(WidgetKind kind)
{
    return KindLooks::of(kind).build != nullptr;
}

int TileFactory::focusOffset()
{
    // Starts from the stored preference, not from the override in force, so nested focus builds do
    // not add up: a stored 2 gives 6 at any depth.
    return AppPreferences::widgetTextOffset() + 4;
}

QString TileFactory::placeName(const WidgetConfig& config)
{
    return config.place ? config.place->name : QStringLiteral("San Francisco");
}

QString TileFactory::errorText(const QString& title, const QString& message)
{
    return ErrorTile::messageText(title, message);
}

bool TileFactory::updateInPlace(TileView& tile, const WidgetSpec& spec, const TileRecord& record,
                                bool focusCopy)
{
    const OffsetOverrideScope offsetScope(focusCopy);
    return KindLooks::updateInPlace(tile, spec, record);
}

TileView* TileFactory::makeTile(const WidgetSpec& spec, const TileRecord& record, bool focusCopy,
                                TileHost& host)
{
    // Lasts until the return, so the placeholder is built with the same offset as the kind's own
    // tile.
    const OffsetOverrideScope offsetScope(focusCopy);
    const WidgetConfig config = spec.config.value_or(WidgetConfig{});

    TileView* tile = nullptr;
    if (const KindLook::Builder build = KindLooks::of(spec.kind).build) {
        // A kind that reads data builds its own tile only from data of its own case; a data
        // widget whose definition is gone shows its placeholder, cached data or not.
        const bool usable = (isLocalKind(spec.kind) ||
                             (record.payload && payloadMatches(spec.kind, *record.payload)));
        if (usable) {
            // A copy, so that a payload can be withheld from a local kind without changing the
            // caller's record.
            TileRecord shown = record;
            if (isLocalKind(spec.kind))
                shown.payload = nullptr;
            tile = build(TileInput{spec, config, shown, host, false});
        }
    }
    // Also catches a builder that returned no tile, so finish() has one to work on.
    if (!tile)
        tile = makePlaceholder(spec, record, host);
    finish(tile, spec, record, focusCopy, host);
    return tile;
}

TileView* TileFactory::makePlaceholder(const WidgetSpec& spec, const TileRecord& record,
                                       TileHost& host)
{
    // A data widget's placeholder wears its definition's title, symbol, accent and height.
    Presentation presentation;
    if (const std::optional<TemplatePresentation>& definition = record.definition) {
        presentation.title = definition->title;
        presentation.symbol = definition->icon;
        presentation.accent = TintColor(
            TemplateColor::hex(definition->accent, Palette::color(PaletteToken::weather)));
        // Each step of the text offset adds 8: an effective height of 100 becomes 116 at offset 2.
        presentation.height = definition->effectiveHeight + 8.0 * Typography::offset();
    } else if (const auto title = KindLooks::of(spec.kind).placeholderTitle) {
        // The title the user gave the widget, as its tile shows it, not the kind's name.
        presentation.title = title(spec.config.value_or(WidgetConfig{}));
    }

    if (const LoadState::Failed* failed = record.state.failedState()) {
        QPointer<QObject> guard = host.guard();
        TileHost* target = &host;
        return new ErrorTile(
            spec.kind, failed->message, presentation.title, presentation.symbol,
            presentation.accent, presentation.height,
            [guard, target, id = spec.id] {
                if (guard)
                    target->retry(id);
            },
            failed->offline);
    }
    // Every state but a failure ends here, so a loaded record whose payload belongs to another
    // kind shows the skeleton too.
    return new SkeletonTile(spec.kind, presentation.title, presentation.symbol, presentation.accent,
                            presentation.height);
}

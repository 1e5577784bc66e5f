/*
 * Places, moves, resizes and removes widgets on the active board. Apart from add, the edits locate
 * the widget through activeWidget, whose result points into the collection, so changes made
 * through it take effect directly. Positions are plain vector indices, which hold only until
 * widgets are inserted or erased; the moves therefore work out their target with that shift in
 * mind. Kind-dependent defaults come from KindRegistry.
 */
#include "DashboardEdits.h"
#include "DashboardEditsSupport.h"

#include "model/KindRegistry.h"

#include <algorithm>
#include <utility>

namespace DashboardEdits {

using namespace detail;

// ---------------------------------------------------------------- per-kind placement

qint64 clampedSpan(qint64 span)
{
    // A span of 0 becomes 2 and one of 40 becomes 12.
    return std::clamp<qint64>(span, 2, 12);
}

qint64 defaultSpan(WidgetKind kind)
{
    return KindRegistry::descriptor(kind).span;
}

QString sectionGroup(WidgetKind kind)
{
    return KindRegistry::descriptor(kind).sectionGroup;
}

// ---------------------------------------------------------------- widgets

EditResult add(DashboardCollection& collection, WidgetKind kind, std::optional<WidgetConfig> config,
               std::optional<qint64> span)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    // The clamp covers a given span and the kind's default alike.
    WidgetSpec widget{QUuid::createUuid(), kind, clampedSpan(span.value_or(defaultSpan(kind))),
                      std::move(config)};
    // Copied now because the widget is moved into its section before the result is built.
    const QUuid id = widget.id;
    auto& sections = board->layout.sections;

    if (board->kind == BoardKind::kiosk) {
        // The playlist is the first section, whatever its title.
        if (sections.empty())
            sections.push_back({QUuid::createUuid(), QStringLiteral("Playlist"), {}});
        sections.front().widgets.push_back(std::move(widget));
    } else {
        const QString group = sectionGroup(kind);
        // The title has to match exactly; when no section has it, one is created at the end.
        const auto found = std::find_if(sections.begin(), sections.end(), [&](const auto& section) {
            return section.title == group;
        });
        if (found != sections.end())
            found->widgets.push_back(std::move(widget));
        else
            sections.push_back({QUuid::createUuid(), group, {std::move(widget)}});
    }

    EditResult result;
    result.changed = true;
    result.freshWidgets = {id};
    result.loadNow = {id};
    result.newWidget = id;
    return result;
}

EditResult remove(DashboardCollection& collection, QUuid widgetID)
{
    const auto found = activeWidget(collection, widgetID);
    if (!found)
        return {};
    // Goes through all sections rather than only the place found, so that no second entry with the
    // same id is left behind.
    for (auto& section : found->sections())
        std::erase_if(section.widgets, [&](const WidgetSpec& w) { return w.id == widgetID; });
    EditResult result;
    result.changed = true;
    result.saveCache = true;
    result.removedWidgets = {widgetID};
    return result;
}

EditResult moveWidget(DashboardCollection& collection, QUuid widgetID, QUuid toSection, int index)
{
    const auto found = activeWidget(collection, widgetID);
    // The target section is resolved before the widget is taken out; an unknown one must not cost
    // the board its widget.
    const auto target = found ? sectionIndex(found->board->layout, toSection) : std::nullopt;
    if (!target)
        return {};
    auto& sections = found->sections();
    const SpecIndex from = found->at;

    auto& source = sections[from.section].widgets;
    WidgetSpec widget = std::move(source[from.widget]);
    source.erase(source.begin() + qsizetype(from.widget));

    auto& destination = sections[*target].widgets;
    // With A B C D, moving A to index 3 leaves B C D after the removal. The index drops to 2,
    // giving B C A D, so A still lands in front of D. Moving A to index 0 or 1 leaves the order as
    // it was.
    qint64 insertion = std::max(index, 0);
    // The removal shifted the later widgets of the same section one place forward.
    if (*target == from.section && qint64(from.widget) < insertion)
        --insertion;
    // An index past the end appends the widget.
    insertion = std::min(insertion, qint64(destination.size()));
    destination.insert(destination.begin() + insertion, std::move(widget));
    return layoutChanged();
}

EditResult shiftWidget(DashboardCollection& collection, QUuid widgetID, int offset)
{
    const auto found = activeWidget(collection, widgetID);
    if (!found)
        return {};
    auto& widgets = found->sections()[found->at.section].widgets;
    // The target is sought within this section only; moveWidgetInBoard is the one that crosses
    // borders.
    const auto target = offsetIndex(found->at.widget, offset, widgets.size());
    if (!target)
        return {};
    std::swap(widgets[found->at.widget], widgets[*target]);
    return layoutChanged();
}

EditResult moveWidgetInBoard(DashboardCollection& collection, QUuid widgetID, int direction)
{
    const auto found = activeWidget(collection, widgetID);
    if (!found)
        return {};
    auto& sections = found->sections();
    const std::size_t s = found->at.section;
    const std::size_t w = found->at.widget;

    if (direction < 0) {
        if (w > 0)
            std::swap(sections[s].widgets[w], sections[s].widgets[w - 1]);
        else if (s > 0) {
            // Crossing a border is a step of its own and keeps the reading order: from [A, B] [C],
            // moving C back gives [A, B, C] and an empty section, which stays. An empty neighbour
            // takes the widget too.
            sections[s - 1].widgets.push_back(std::move(sections[s].widgets[w]));
            // Here w is 0, so the moved-from widget is the first one.
            sections[s].widgets.erase(sections[s].widgets.begin());
        } else {
            return {}; // the first widget of the board
        }
    } else {
        // The section holds at least the widget just found, so the subtraction cannot wrap.
        const std::size_t last = sections[s].widgets.size() - 1;
        if (w < last)
            std::swap(sections[s].widgets[w], sections[s].widgets[w + 1]);
        else if (s + 1 < sections.size()) {
            auto& next = sections[s + 1].widgets;
            // It becomes the first of the next section: from [A, B] [C], moving B on gives [A] [B,
            // C].
            next.insert(next.begin(), std::move(sections[s].widgets[w]));
            sections[s].widgets.pop_back();
        } else {
            return {}; // the last widget of the board
        }
    }
    return layoutChanged();
}

EditResult updateSpan(DashboardCollection& collection, QUuid widgetID, qint64 span)
{
    const auto found = activeWidget(collection, widgetID);
    if (!found)
        return {};
    WidgetSpec& widget = found->widget();
    const qint64 clamped = clampedSpan(span);
    // Compared after clamping, so asking for 20 on a widget that is already 12 wide changes
    // nothing.
    if (widget.span == clamped)
        return {};
    widget.span = clamped;
    return layoutChanged();
}

} // namespace DashboardEdits

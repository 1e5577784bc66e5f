#include "DashboardEdits.h"

#include "model/KindRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace DashboardEdits {

namespace {

DashboardBoard* activeBoard(DashboardCollection& collection)
{
    const auto index = activeBoardIndex(collection);
    return index ? &collection.boards[*index] : nullptr;
}

// The layout reads fall back to the first board when the active id names none.
const DashboardLayout* activeLayout(const DashboardCollection& collection)
{
    if (const auto index = activeBoardIndex(collection))
        return &collection.boards[*index].layout;
    if (!collection.boards.empty())
        return &collection.boards.front().layout;
    return nullptr;
}

std::optional<std::size_t> boardIndex(const DashboardCollection& collection, QUuid id)
{
    const auto found = std::find_if(collection.boards.begin(), collection.boards.end(),
                                    [&](const DashboardBoard& board) { return board.id == id; });
    if (found == collection.boards.end())
        return std::nullopt;
    return std::size_t(found - collection.boards.begin());
}

std::optional<std::size_t> sectionIndex(const DashboardLayout& layout, QUuid id)
{
    const auto found =
        std::find_if(layout.sections.begin(), layout.sections.end(),
                     [&](const DashboardSection& section) { return section.id == id; });
    if (found == layout.sections.end())
        return std::nullopt;
    return std::size_t(found - layout.sections.begin());
}

std::optional<SpecIndex> indexIn(const DashboardLayout& layout, QUuid widgetID)
{
    for (std::size_t s = 0; s < layout.sections.size(); ++s) {
        const auto& widgets = layout.sections[s].widgets;
        for (std::size_t w = 0; w < widgets.size(); ++w) {
            if (widgets[w].id == widgetID)
                return SpecIndex{s, w};
        }
    }
    return std::nullopt;
}

void appendWidgetIDs(const DashboardLayout& layout, std::vector<QUuid>& ids)
{
    for (const auto& section : layout.sections) {
        for (const auto& widget : section.widgets)
            ids.push_back(widget.id);
    }
}

// The index `offset` places away, when there is one.
std::optional<std::size_t> offsetIndex(std::size_t index, int offset, std::size_t count)
{
    const qint64 target = qint64(index) + offset;
    if (target < 0 || target >= qint64(count))
        return std::nullopt;
    return std::size_t(target);
}

DashboardBoard kioskBoard(const HomePlace& home)
{
    return DashboardBoard::kioskSample(home.place, home.celsius);
}

} // namespace

// ---------------------------------------------------------------- per-kind placement

qint64 clampedSpan(qint64 span)
{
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

// ---------------------------------------------------------------- look-ups

std::optional<std::size_t> activeBoardIndex(const DashboardCollection& collection)
{
    return boardIndex(collection, collection.activeBoardID);
}

std::optional<DashboardBoard> board(const DashboardCollection& collection, QUuid id)
{
    if (const auto index = boardIndex(collection, id))
        return collection.boards[*index];
    return std::nullopt;
}

std::optional<DashboardSection> section(const DashboardCollection& collection, QUuid id)
{
    const DashboardLayout* layout = activeLayout(collection);
    if (!layout)
        return std::nullopt;
    if (const auto index = sectionIndex(*layout, id))
        return layout->sections[*index];
    return std::nullopt;
}

std::optional<WidgetSpec> widget(const DashboardCollection& collection, QUuid id)
{
    for (const auto& board : collection.boards) {
        if (const auto index = indexIn(board.layout, id))
            return board.layout.sections[index->section].widgets[index->widget];
    }
    return std::nullopt;
}

std::optional<QUuid> sectionID(const DashboardCollection& collection, QUuid widgetID)
{
    for (const auto& board : collection.boards) {
        if (const auto index = indexIn(board.layout, widgetID))
            return board.layout.sections[index->section].id;
    }
    return std::nullopt;
}

std::optional<SpecIndex> specIndex(const DashboardCollection& collection, QUuid widgetID)
{
    const DashboardLayout* layout = activeLayout(collection);
    return layout ? indexIn(*layout, widgetID) : std::nullopt;
}

// ---------------------------------------------------------------- names and copies

QString uniqueBoardName(const DashboardCollection& collection, const QString& name,
                        const std::optional<QUuid>& excluding)
{
    QString base = name.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Untitled");

    std::set<QString> taken;
    for (const auto& board : collection.boards) {
        if (!excluding || board.id != *excluding)
            taken.insert(board.name);
    }
    if (!taken.contains(base))
        return base;
    for (qint64 number = 2;; ++number) {
        QString candidate = base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

DashboardLayout copiedLayout(const DashboardLayout& layout, std::map<QString, QString>& idMap)
{
    DashboardLayout copy;
    copy.sections.reserve(layout.sections.size());
    for (const auto& section : layout.sections) {
        DashboardSection sectionCopy{QUuid::createUuid(), section.title, {}};
        sectionCopy.widgets.reserve(section.widgets.size());
        for (const auto& widget : section.widgets) {
            WidgetSpec widgetCopy = widget;
            widgetCopy.id = QUuid::createUuid();
            widgetCopy.span = clampedSpan(widget.span);
            idMap[json::uuidText(widget.id)] = json::uuidText(widgetCopy.id);
            sectionCopy.widgets.push_back(std::move(widgetCopy));
        }
        copy.sections.push_back(std::move(sectionCopy));
    }
    return copy;
}

// ---------------------------------------------------------------- boards

EditResult selectBoard(DashboardCollection& collection, QUuid boardID)
{
    if (boardID == collection.activeBoardID || !boardIndex(collection, boardID))
        return {};
    collection.activeBoardID = boardID;
    EditResult result;
    result.changed = true;
    result.primeSchedules = true;
    result.endForcedRefresh = true;
    return result;
}

namespace {

EditResult appendActiveBoard(DashboardCollection& collection, DashboardBoard board)
{
    board.id = QUuid::createUuid();
    collection.activeBoardID = board.id;
    collection.version = std::max<qint64>(collection.version, 2);
    EditResult result;
    result.changed = true;
    result.primeSchedules = true;
    result.newBoard = board.id;
    collection.boards.push_back(std::move(board));
    return result;
}

} // namespace

EditResult addBoard(DashboardCollection& collection, const QString& name, DashboardLayout layout)
{
    return appendActiveBoard(collection,
                             DashboardBoard{QUuid(), uniqueBoardName(collection, name),
                                            std::move(layout), BoardKind::grid, std::nullopt});
}

EditResult addKioskBoard(DashboardCollection& collection, const QString& name,
                         const HomePlace& home)
{
    DashboardBoard board = kioskBoard(home);
    board.name = uniqueBoardName(collection, name);
    return appendActiveBoard(collection, std::move(board));
}

EditResult duplicateBoard(DashboardCollection& collection, QUuid boardID)
{
    const auto index = boardIndex(collection, boardID);
    if (!index)
        return {};
    const DashboardBoard& source = collection.boards[*index];

    std::map<QString, QString> idMap;
    DashboardLayout layout = copiedLayout(source.layout, idMap);
    std::optional<KioskConfig> kiosk;
    if (source.kiosk) {
        kiosk = KioskConfig{source.kiosk->defaultDurationSeconds,
                            source.kiosk->transition,
                            source.kiosk->loops,
                            {}};
        // Times of panels no longer on the board are dropped with the old ids.
        for (const auto& [key, seconds] : source.kiosk->durations) {
            const auto mapped = idMap.find(key);
            if (mapped != idMap.end())
                kiosk->durations[mapped->second] = seconds;
        }
    }
    DashboardBoard copy{QUuid::createUuid(),
                        uniqueBoardName(collection, source.name + QStringLiteral(" Copy")),
                        std::move(layout), source.kind, std::move(kiosk)};

    EditResult result;
    result.changed = true;
    result.primeSchedules = true;
    result.newBoard = copy.id;
    collection.activeBoardID = copy.id;
    collection.boards.insert(collection.boards.begin() + qsizetype(*index) + 1, std::move(copy));
    return result;
}

EditResult deleteBoard(DashboardCollection& collection, QUuid boardID)
{
    if (collection.boards.size() < 2)
        return {};
    const auto index = boardIndex(collection, boardID);
    if (!index)
        return {};

    EditResult result;
    result.changed = true;
    result.saveCache = true;
    appendWidgetIDs(collection.boards[*index].layout, result.removedWidgets);
    collection.boards.erase(collection.boards.begin() + qsizetype(*index));
    if (collection.activeBoardID == boardID) {
        const std::size_t next = std::min(*index, collection.boards.size() - 1);
        collection.activeBoardID = collection.boards[next].id;
        result.primeSchedules = true;
    }
    return result;
}

EditResult renameBoard(DashboardCollection& collection, QUuid boardID, const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    const auto index = boardIndex(collection, boardID);
    if (!index || collection.boards[*index].name == wanted)
        return {};
    collection.boards[*index].name = uniqueBoardName(collection, wanted, boardID);
    EditResult result;
    result.changed = true;
    return result;
}

EditResult moveBoard(DashboardCollection& collection, QUuid boardID, int offset)
{
    const auto index = boardIndex(collection, boardID);
    if (!index)
        return {};
    const auto target = offsetIndex(*index, offset, collection.boards.size());
    if (!target)
        return {};
    std::swap(collection.boards[*index], collection.boards[*target]);
    EditResult result;
    result.changed = true;
    return result;
}

// ---------------------------------------------------------------- sections

EditResult addSection(DashboardCollection& collection, const QString& title)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    QString text = title.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Untitled");
    DashboardSection section{QUuid::createUuid(), text, {}};
    EditResult result;
    result.changed = true;
    result.newSection = section.id;
    board->layout.sections.push_back(std::move(section));
    return result;
}

EditResult renameSection(DashboardCollection& collection, QUuid sectionID, const QString& title)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    const auto index = sectionIndex(board->layout, sectionID);
    const QString text = title.trimmed();
    if (!index || text.isEmpty())
        return {};
    board->layout.sections[*index].title = text;
    EditResult result;
    result.changed = true;
    return result;
}

EditResult deleteSection(DashboardCollection& collection, QUuid sectionID)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    const auto index = sectionIndex(board->layout, sectionID);
    if (!index)
        return {};
    EditResult result;
    result.changed = true;
    result.saveCache = true;
    for (const auto& widget : board->layout.sections[*index].widgets)
        result.removedWidgets.push_back(widget.id);
    board->layout.sections.erase(board->layout.sections.begin() + qsizetype(*index));
    return result;
}

EditResult moveSection(DashboardCollection& collection, QUuid sectionID, int offset)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    auto& sections = board->layout.sections;
    const auto index = sectionIndex(board->layout, sectionID);
    if (!index)
        return {};
    const auto target = offsetIndex(*index, offset, sections.size());
    if (!target)
        return {};
    std::swap(sections[*index], sections[*target]);
    EditResult result;
    result.changed = true;
    return result;
}

// ---------------------------------------------------------------- ready-made content

EditResult reset(DashboardCollection& collection, const HomePlace& home)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};

    EditResult result;
    result.changed = true;
    result.saveCache = true;
    result.endForcedRefresh = true;
    appendWidgetIDs(board->layout, result.removedWidgets);

    if (board->kind == BoardKind::kiosk) {
        board->layout = kioskBoard(home).layout;
        board->kiosk = KioskConfig::defaultConfig();
    } else {
        // The name as typed, lower-cased but not trimmed: "Markets " keeps the default sample.
        const QString name = board->name.toLower();
        if (name == QLatin1String("markets"))
            board->layout = DashboardLayout::marketsSample();
        else if (name == QLatin1String("news desk"))
            board->layout = DashboardLayout::newsDeskSample();
        else if (name == QLatin1String("curiosities"))
            board->layout = DashboardLayout::curiositiesSample();
        else
            board->layout = DashboardLayout::sample();
    }
    appendWidgetIDs(board->layout, result.freshWidgets);
    return result;
}

EditResult applyStarterBoards(DashboardCollection& collection,
                              const std::vector<StarterBoard>& chosen, const HomePlace& home)
{
    EditResult result;
    for (const StarterBoard starter : StarterBoard::allCases()) {
        if (std::find(chosen.begin(), chosen.end(), starter) == chosen.end() ||
            starter.isPresent(collection.boards))
            continue;
        DashboardBoard board =
            starter == StarterBoard::kiosk ? kioskBoard(home) : starter.makeBoard();
        board.name = uniqueBoardName(collection, board.name);
        collection.boards.push_back(std::move(board));
        result.addedStarters.push_back(starter);
    }
    if (result.addedStarters.empty())
        return {};
    collection.version = std::max<qint64>(collection.version, 2);
    result.changed = true;
    result.primeSchedules = true;
    return result;
}

bool isNear(const Place& stored, const std::optional<Place>& replaced)
{
    return replaced && std::abs(stored.latitude - replaced->latitude) < 0.05 &&
           std::abs(stored.longitude - replaced->longitude) < 0.05;
}

bool takesPlace(const std::optional<Place>& stored, const Place& place,
                const std::optional<Place>& replaced)
{
    return !stored || (isNear(*stored, replaced) && *stored != place);
}

std::optional<WidgetConfig> withOnboardingPlace(const WidgetSpec& widget, const Place& place,
                                                const std::optional<Place>& replaced)
{
    WidgetConfig config = widget.config.value_or(WidgetConfig{});
    if (!takesPlace(config.place, place, replaced))
        return std::nullopt;
    config.place = place;
    return config;
}

namespace {

// The configuration the onboarding choice gives the widget, when it changes it.
std::optional<WidgetConfig> onboardingConfig(const WidgetSpec& widget, const Place& place,
                                             bool celsius, const std::optional<Place>& replaced)
{
    const auto& configure = KindRegistry::descriptor(widget.kind).onboardingConfig;
    if (!configure)
        return std::nullopt;
    return configure(widget, place, celsius, replaced);
}

} // namespace

EditResult applyOnboardingLocation(DashboardCollection& collection, const Place& place,
                                   bool celsius, const std::optional<Place>& replacing)
{
    EditResult result;
    for (auto& board : collection.boards) {
        for (auto& section : board.layout.sections) {
            for (auto& widget : section.widgets) {
                if (auto config = onboardingConfig(widget, place, celsius, replacing)) {
                    widget.config = std::move(config);
                    result.freshWidgets.push_back(widget.id);
                }
            }
        }
    }
    if (result.freshWidgets.empty())
        return {};
    result.changed = true;
    result.saveCache = true;
    result.loadNow = result.freshWidgets;
    return result;
}

// ---------------------------------------------------------------- widgets

EditResult add(DashboardCollection& collection, WidgetKind kind, std::optional<WidgetConfig> config,
               std::optional<qint64> span)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    WidgetSpec widget{QUuid::createUuid(), kind, clampedSpan(span.value_or(defaultSpan(kind))),
                      std::move(config)};
    const QUuid id = widget.id;
    auto& sections = board->layout.sections;

    if (board->kind == BoardKind::kiosk) {
        // The playlist is the first section, whatever its title.
        if (sections.empty())
            sections.push_back({QUuid::createUuid(), QStringLiteral("Playlist"), {}});
        sections.front().widgets.push_back(std::move(widget));
    } else {
        const QString group = sectionGroup(kind);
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
    DashboardBoard* board = activeBoard(collection);
    if (!board || !indexIn(board->layout, widgetID))
        return {};
    for (auto& section : board->layout.sections)
        std::erase_if(section.widgets, [&](const WidgetSpec& w) { return w.id == widgetID; });
    EditResult result;
    result.changed = true;
    result.saveCache = true;
    result.removedWidgets = {widgetID};
    return result;
}

EditResult moveWidget(DashboardCollection& collection, QUuid widgetID, QUuid toSection, int index)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    auto& sections = board->layout.sections;
    const auto from = indexIn(board->layout, widgetID);
    const auto target = sectionIndex(board->layout, toSection);
    if (!from || !target)
        return {};

    auto& source = sections[from->section].widgets;
    WidgetSpec widget = std::move(source[from->widget]);
    source.erase(source.begin() + qsizetype(from->widget));

    auto& destination = sections[*target].widgets;
    qint64 insertion = std::max(index, 0);
    // The removal shifted the later widgets of the same section one place forward.
    if (*target == from->section && qint64(from->widget) < insertion)
        --insertion;
    insertion = std::min(insertion, qint64(destination.size()));
    destination.insert(destination.begin() + insertion, std::move(widget));

    EditResult result;
    result.changed = true;
    return result;
}

EditResult shiftWidget(DashboardCollection& collection, QUuid widgetID, int offset)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    const auto from = indexIn(board->layout, widgetID);
    if (!from)
        return {};
    auto& widgets = board->layout.sections[from->section].widgets;
    const auto target = offsetIndex(from->widget, offset, widgets.size());
    if (!target)
        return {};
    std::swap(widgets[from->widget], widgets[*target]);
    EditResult result;
    result.changed = true;
    return result;
}

EditResult moveWidgetInBoard(DashboardCollection& collection, QUuid widgetID, int direction)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    const auto from = indexIn(board->layout, widgetID);
    if (!from)
        return {};
    auto& sections = board->layout.sections;
    const std::size_t s = from->section;
    const std::size_t w = from->widget;

    if (direction < 0) {
        if (w > 0)
            std::swap(sections[s].widgets[w], sections[s].widgets[w - 1]);
        else if (s > 0) {
            sections[s - 1].widgets.push_back(std::move(sections[s].widgets[w]));
            sections[s].widgets.erase(sections[s].widgets.begin());
        } else {
            return {}; // the first widget of the board
        }
    } else {
        const std::size_t last = sections[s].widgets.size() - 1;
        if (w < last)
            std::swap(sections[s].widgets[w], sections[s].widgets[w + 1]);
        else if (s + 1 < sections.size()) {
            auto& next = sections[s + 1].widgets;
            next.insert(next.begin(), std::move(sections[s].widgets[w]));
            sections[s].widgets.pop_back();
        } else {
            return {}; // the last widget of the board
        }
    }
    EditResult result;
    result.changed = true;
    return result;
}

EditResult updateSpan(DashboardCollection& collection, QUuid widgetID, qint64 span)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    const auto at = indexIn(board->layout, widgetID);
    if (!at)
        return {};
    WidgetSpec& widget = board->layout.sections[at->section].widgets[at->widget];
    const qint64 clamped = clampedSpan(span);
    if (widget.span == clamped)
        return {};
    widget.span = clamped;
    EditResult result;
    result.changed = true;
    return result;
}

// ---------------------------------------------------------------- kiosk playback

EditResult updateKioskConfig(DashboardCollection& collection, const KioskMutation& mutation)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board || board->kind != BoardKind::kiosk || !mutation)
        return {};
    const KioskConfig before = board->kiosk.value_or(KioskConfig::defaultConfig());
    KioskConfig after = before;
    mutation(after);
    if (after == before)
        return {};
    board->kiosk = std::move(after);
    EditResult result;
    result.changed = true;
    return result;
}

EditResult setKioskPanelDuration(DashboardCollection& collection, QUuid widgetID,
                                 std::optional<qint64> seconds)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board || !indexIn(board->layout, widgetID))
        return {};
    const QString key = json::uuidText(widgetID);
    return updateKioskConfig(collection, [&](KioskConfig& kiosk) {
        if (seconds)
            kiosk.durations[key] =
                std::clamp(*seconds, KioskConfig::minimumDuration, KioskConfig::maximumDuration);
        else
            kiosk.durations.erase(key);
    });
}

KioskMutation kioskDefaultDuration(qint64 seconds)
{
    return [seconds](KioskConfig& kiosk) {
        kiosk.defaultDurationSeconds =
            std::clamp(seconds, KioskConfig::minimumDuration, KioskConfig::maximumDuration);
    };
}

KioskMutation kioskTransition(KioskTransition transition)
{
    return [transition](KioskConfig& kiosk) { kiosk.transition = transition; };
}

KioskMutation kioskLoops(bool loops)
{
    return [loops](KioskConfig& kiosk) { kiosk.loops = loops; };
}

} // namespace DashboardEdits

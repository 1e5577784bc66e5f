/*
 * Holds one table of looks and add counts, indexed by kind; adding writes both, and the lookups
 * read them.
 */
#include "KindLooks.h"

#include <array>

namespace {

struct Table {
    std::array<KindLook, WidgetKind::count> looks;
    std::array<int, WidgetKind::count> counts{};

    Table()
    {
        // A slot nobody fills still reports its own kind rather than the struct's default.
        for (const WidgetKind kind : WidgetKind::allCases())
            looks[index(kind)].kind = kind;
    }

    static std::size_t index(WidgetKind kind) { return std::size_t(WidgetKind::Case(kind)); }
};

Table& table()
{
    // Built on first use, so it is ready even for an add that runs during static initialisation.
    static Table instance;
    return instance;
}

} // namespace

void KindLooks::add(const KindLook& look)
{
    Table& t = table();
    t.looks[Table::index(look.kind)] = look;
    ++t.counts[Table::index(look.kind)];
}

const KindLook& KindLooks::of(WidgetKind kind)
{
    return table().looks[Table::index(kind)];
}

bool KindLooks::updateInPlace(TileView& tile, const WidgetSpec& spec, const TileRecord& record)
{
    const KindLook::Updater update = of(spec.kind).update;
    return update && update(tile, spec.config.value_or(WidgetConfig{}), record);
}

bool KindLooks::isRegistered(WidgetKind kind)
{
    return registrations(kind) > 0;
}

int KindLooks::registrations(WidgetKind kind)
{
    return table().counts[Table::index(kind)];
}

/*
 * Keeps one slot per widget kind in a single static array, which add() fills and the lookups read,
 * indexed by the kind's case value. That index has no range check, so case values must run from 0
 * to WidgetKind::count - 1.
 */
#include "KindRegistry.h"

#include <algorithm>
#include <array>

namespace {

struct Entry {
    std::optional<KindDescriptor> descriptor;
    int registrations = 0;
};

std::array<Entry, WidgetKind::count>& entries()
{
    // Built on first use, so a registration made during static initialisation elsewhere still
    // finds it ready.
    static std::array<Entry, WidgetKind::count> all;
    return all;
}

} // namespace

double KindDescriptor::boundedInterval(std::optional<qint64> seconds, qint64 fallback, qint64 lower,
                                       qint64 upper)
{
    // The fallback is returned as given, even outside the bounds; std::clamp needs lower <= upper.
    return double(seconds ? std::clamp(*seconds, lower, upper) : fallback);
}

void KindRegistry::add(KindDescriptor descriptor)
{
    Entry& entry = entries()[std::size_t(WidgetKind::Case(descriptor.kind))];
    ++entry.registrations;
    if (!entry.descriptor)
        entry.descriptor = std::move(descriptor);
}

const KindDescriptor& KindRegistry::descriptor(WidgetKind kind)
{
    const Entry& entry = entries()[std::size_t(WidgetKind::Case(kind))];
    if (entry.descriptor)
        return *entry.descriptor;
    // Built once, on the first miss, so the returned reference stays valid like that of a
    // registered kind.
    static const std::array<KindDescriptor, WidgetKind::count> unregistered = [] {
        std::array<KindDescriptor, WidgetKind::count> out{};
        for (std::size_t i = 0; i < WidgetKind::count; ++i)
            out[i].kind = WidgetKind(WidgetKind::Case(i));
        return out;
    }();
    return unregistered[std::size_t(WidgetKind::Case(kind))];
}

int KindRegistry::registrations(WidgetKind kind)
{
    return entries()[std::size_t(WidgetKind::Case(kind))].registrations;
}

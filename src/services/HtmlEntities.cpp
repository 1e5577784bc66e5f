/*
 * Looks a name up in a table held as several sorted parts.
 */
#include "services/HtmlEntities.h"

#include "services/HtmlEntityRows.h"

#include <algorithm>

std::optional<HtmlEntity> htmlEntity(std::string_view name)
{
    for (const std::span<const HtmlEntityRow>* part : htmlEntityParts) {
        // Since the parts ascend, the first one whose last name is not below the wanted name is
        // the only one that can hold it.
        if (part->empty() || name > part->back().name)
            continue;
        const auto it = std::lower_bound(
            part->begin(), part->end(), name,
            [](const HtmlEntityRow& row, std::string_view n) { return row.name < n; });
        if (it == part->end() || it->name != name)
            return std::nullopt;
        return HtmlEntity{it->first, it->second};
    }
    return std::nullopt;
}

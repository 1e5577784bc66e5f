/*
 * Holds one process-wide lookup function that install() replaces and definition() runs, with each
 * access to the stored function made under the same mutex.
 */
#include "TemplateDefinitionLookup.h"

#include <mutex>

namespace {

std::mutex& lookupMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Built on first use, so install() also works during static initialisation; callers must hold
// lookupMutex().
TemplateDefinitionLookup::Function& installed()
{
    static TemplateDefinitionLookup::Function function;
    return function;
}

} // namespace

std::optional<TemplateDefinitionLookup::Definition>
TemplateDefinitionLookup::definition(const QString& definitionID)
{
    if (definitionID.isEmpty())
        return std::nullopt;
    Function lookup;
    {
        // Copied out so that a slow lookup never holds the lock.
        std::lock_guard lock(lookupMutex());
        lookup = installed();
    }
    if (!lookup)
        return std::nullopt;
    return lookup(definitionID);
}

void TemplateDefinitionLookup::install(Function lookup)
{
    std::lock_guard lock(lookupMutex());
    installed() = std::move(lookup);
}

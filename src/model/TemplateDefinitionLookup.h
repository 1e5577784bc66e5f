#pragma once

#include <QString>

#include <functional>
#include <optional>

// How the widget specification finds the data-widget definition a `template` widget names,
// without depending on the data-widget store: that store installs its own lookup at start.
// Until one is installed, no definition exists. Safe to call and to replace from any thread.
class TemplateDefinitionLookup {
public:
    // What a definition says about scheduling.
    struct Definition {
        std::optional<qint64> refresh; // seconds; absent when the definition names none
    };
    using Function = std::function<std::optional<Definition>(const QString& definitionID)>;

    TemplateDefinitionLookup() = delete;

    // The definition with exactly this identifier; none at once for the empty identifier.
    static std::optional<Definition> definition(const QString& definitionID);

    // Replaces the lookup; an empty function restores the default (no definitions).
    static void install(Function lookup);
};

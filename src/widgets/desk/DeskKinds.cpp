/*
 * Describes the three desk kinds to KindRegistry: title, symbol, description, section and span.
 * How they look and how their tiles are built is registered separately by registerDeskKindLooks.
 */
#include "DeskKinds.h"

#include "model/KindRegistry.h"

void registerDeskKinds()
{
    {
        // Each descriptor lives in its own block, so it is out of reach once it has been moved
        // into the registry.
        KindDescriptor kind(WidgetKind::timer, QStringLiteral("Timer"), QStringLiteral("timer"),
                            QStringLiteral("A focused countdown timer with presets, pause, reset, "
                                           "and a little celebration when time is up."));
        kind.hasSettings = false;
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 6;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::tasks, QStringLiteral("Tasks"), QStringLiteral("checklist"),
            QStringLiteral("A small task list you can add to and check off inline."));
        kind.hasSettings = false;
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 6;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::calculator, QStringLiteral("Calculator"),
            QStringLiteral("plus.forwardslash.minus"),
            QStringLiteral(
                "A tactile calculator with a typewriter paper tape, plus Glass and Neon styles."));
        // hasSettings is left at its default here, unlike the two kinds above, because the
        // calculator has a style to choose and an editor for it.
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 4;
        KindRegistry::add(std::move(kind));
    }
}

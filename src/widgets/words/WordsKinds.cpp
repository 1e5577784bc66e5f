/*
 * Registers the word of the day with its title, symbol, refresh interval and fetch function. The
 * fetch draws a snapshot from the deck of the configured level.
 */
#include "WordsKinds.h"

#include "model/KindRegistry.h"
#include "services/ServiceError.h"
#include "store/WidgetSettings.h"
#include "widgets/words/WordOfDayDeck.h"

void registerWordsKinds()
{
    {
        KindDescriptor kind(WidgetKind::wordOfDay, QStringLiteral("Word of the Day"),
                            QStringLiteral("book.closed.fill"),
                            QStringLiteral("A daily English word, its meaning, and a translation "
                                           "in German, French, or Spanish."));
        kind.refreshInterval = 900;
        kind.hasPayload = true;
        // Drawn from a deck for the day, in place.
        kind.local = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            // A widget without settings, or with settings that hold none for the word, uses the
            // default ones.
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            const WordOfDayConfig word = config.wordOfDay.value_or(WordOfDayConfig{});
            // The time is passed in the context's zone, because the date depends on it: 23:30 UTC
            // is already the next day at UTC+2.
            auto snapshot = WidgetSettings::wordOfDaySnapshot(
                WordOfDayDeck::deck(word.level), word, context.now().toTimeZone(context.timeZone));
            // Thrown before the dereference below, which needs a value.
            if (!snapshot)
                throw ServiceError::empty();
            return {std::move(*snapshot)};
        };
        KindRegistry::add(std::move(kind));
    }
}

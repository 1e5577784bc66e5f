/*
 * Describes five widget kinds to KindRegistry: their texts, their refresh and layout values and,
 * for four of them, how to fetch a payload. Each descriptor is filled in completely and then moved
 * into the registry, so a field has to be set before the add() call. The fetch functions capture
 * nothing; they take settings from the spec and the time from the context on every call.
 */
#include "FunKinds.h"

#include "model/KindRegistry.h"
#include "widgets/fun/AnimalOfDayService.h"
#include "widgets/fun/FortuneCookieService.h"
#include "widgets/fun/HoroscopeService.h"
#include "widgets/fun/TarotService.h"

// Each kind has its own block, so a descriptor that has been moved from is out of scope before the
// next one is made.
void registerFunKinds()
{
    {
        KindDescriptor kind(WidgetKind::horoscope, QStringLiteral("Horoscope"),
                            QStringLiteral("sparkles"),
                            QStringLiteral("A daily reading for your sign."));
        kind.refreshInterval = 3600;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 4;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            // Settings can be absent at two levels, the whole config or just its horoscope part;
            // either way the sign of a default HoroscopeConfig is used.
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // The conversion keeps the instant but can change the date: 23:30 UTC is already 01:30
            // on the next day in a zone two hours ahead.
            return {HoroscopeService::fetch(config.horoscope.value_or(HoroscopeConfig{}).sign,
                                            context.now().toTimeZone(context.timeZone))};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::tarot, QStringLiteral("Tarot"),
                            QStringLiteral("sparkles.rectangle.stack.fill"),
                            QStringLiteral("A daily card, reading, and reflection."));
        kind.refreshInterval = 600;
        kind.hasPayload = true;
        // Drawn from a deck for the day, in place.
        kind.local = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // The time is read anew on each fetch, which is how a refresh after midnight in the
            // context's zone gets the new day's date.
            return {TarotService::daily(config.tarot.value_or(TarotConfig{}),
                                        context.now().toTimeZone(context.timeZone))};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::animalOfDay, QStringLiteral("Animal of the Day"),
            QStringLiteral("pawprint.fill"),
            QStringLiteral("A new dog or cat photo. Choose dog, cat, or surprise."));
        kind.refreshInterval = 21600;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // Here the time is passed on as the context gives it, without conversion to the
            // context's zone.
            return {AnimalOfDayService::fetch(config.animalOfDay.value_or(AnimalConfig{}).choice,
                                              {}, context.now())};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::fortuneCookie, QStringLiteral("Fortune Cookie"),
                            QStringLiteral("wand.and.stars"),
                            QStringLiteral("A daily fortune, a lucky set of numbers, and a fresh "
                                           "cookie when you want another."));
        kind.refreshInterval = 900;
        kind.hasPayload = true;
        // Drawn from a deck for the day, in place.
        kind.local = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // The offset comes from the settings, so the same day can give a different fortune
            // once the offset has moved on. The time is passed twice, first in the context's zone
            // and then unconverted.
            return {FortuneCookieService::snapshot(
                config.fortune.value_or(FortuneCookieConfig{}).reducedOffset(),
                context.now().toTimeZone(context.timeZone), context.now())};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::magicEightBall, QStringLiteral("Magic 8-Ball"),
            QStringLiteral("8.circle.fill"),
            QStringLiteral(
                "Ask a yes-or-no question, shake the ball, and reveal a random answer."));
        // This kind sets neither hasPayload nor a fetch function, as its tile is built from
        // nothing but itself.
        kind.hasSettings = false;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 5;
        KindRegistry::add(std::move(kind));
    }
}

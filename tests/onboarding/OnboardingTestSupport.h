/*
 * Gives the onboarding tests a clock and a place search they control, along with a ready-made
 * match and selection. ManualLoop hands out hooks that queue delayed actions and record searches;
 * advance runs the actions that fall due, and answer completes a search.
 */
#pragma once

#include "onboarding/OnboardingPalette.h"
#include "onboarding/OnboardingSetupPage.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <vector>

// The assistant's delays and place searches driven by hand: time moves only when a test says
// so, and every search waits until the test answers it.
struct ManualLoop {
    // The context is a guarded pointer that turns null when its object is deleted, and the action
    // is then dropped.
    struct Pending {
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    qint64 now = 0;
    std::vector<Pending> pending;
    // A query and its answer callback share an index. Entries stay after being answered, so
    // indices never shift.
    std::vector<QString> queries;
    std::vector<std::function<void(OnboardingSearchHooks::Matches)>> answers;

    OnboardingSearchHooks hooks()
    {
        OnboardingSearchHooks h;
        // The hooks capture this loop by pointer, so it must outlive whatever uses them.
        h.delay = [this](QObject* context, int ms, std::function<void()> action) {
            pending.push_back({now + ms, context, std::move(action)});
        };
        h.search = [this](const QString& q,
                          std::function<void(OnboardingSearchHooks::Matches)> done) {
            queries.push_back(q);
            answers.push_back(std::move(done));
        };
        return h;
    }

    void advance(qint64 ms)
    {
        const qint64 target = now + ms;
        for (;;) {
            // Searched afresh on each round, since an action may queue another. Of equal due times
            // the one queued first runs first.
            auto next =
                std::min_element(pending.begin(), pending.end(),
                                 [](const Pending& a, const Pending& b) { return a.due < b.due; });
            if (next == pending.end() || next->due > target)
                break;
            // Taken out before it runs, because an action that queues another may reallocate the
            // vector.
            Pending run = std::move(*next);
            pending.erase(next);
            // The clock stands at the due time during the action: in advance(500), a 320 ms action
            // that queues 100 ms more has it run at 420, in the same call.
            now = run.due;
            if (run.context)
                run.action();
        }
        now = target;
    }

    // Answers the search with the index (the latest when -1).
    void answer(OnboardingSearchHooks::Matches matches, int index = -1)
    {
        const std::size_t i = index < 0 ? answers.size() - 1 : std::size_t(index);
        answers.at(i)(std::move(matches));
    }
};

inline GeocodingService::Match match(const QString& name, const QString& detail, double lat,
                                     double lon)
{
    return {QUuid::createUuid(), name, detail, Place{name, lat, lon}};
}

inline OnboardingSelection phoenixSelection()
{
    OnboardingSelection s;
    s.place = Place{QStringLiteral("Phoenix"), 33.4484, -112.074};
    s.detail = QStringLiteral("Arizona, United States");
    s.mode = AppTheme::dark;
    s.variant = ThemeChoice::slate;
    s.starterBoards = {StarterBoard::today, StarterBoard::markets};
    return s;
}

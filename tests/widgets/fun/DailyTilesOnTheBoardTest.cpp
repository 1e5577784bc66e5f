/*
 * Puts five daily widgets on a real board controller and checks which tile views survive a
 * refresh. A MemoryBoardStore takes the place of fetching: `load` writes payloads and states for a
 * given time, announces the changed ids and lets the event loop run. The test loads a morning, a
 * quarter of an hour later and the next day, and compares tile pointers with those of the first
 * load. An equal pointer means that the tile was updated in place, a different one that it was
 * built anew.
 */
#include "dashboard/BoardView.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/MemoryBoardStore.h"
#include "store/FetchDispatcher.h"
#include "widgets/fun/HoroscopeService.h"
#include "widgets/words/WordOfDayTile.h"
#include "widgets/words/WordTileControls.h"

#include "../words/WordTesting.h"
#include "FixtureServer.h"
#include "TempHome.h"
#include "UiEvents.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Each call makes a new id, so the specs are built once and reused for the whole test; the ids tie
// payloads, states and tiles together.
WidgetSpec widget(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::move(config)};
}

// The clock captures `now` by value, so the context stays valid after the argument is gone and
// reports the same moment however often it is asked.
FetchContext at(const QDateTime& now)
{
    FetchContext context;
    context.timeZone = QTimeZone::utc();
    context.clock = [now] { return now; };
    return context;
}

OnThisDaySnapshot historyOf(const QDateTime& fetched)
{
    OnThisDaySnapshot day;
    // `date` is midnight of the day, while `updated` keeps the exact time. Loads at 8:00 and 8:15
    // therefore differ only in `updated`. The items are the same for any day, so from one day to
    // the next it is `date` that tells the snapshots apart.
    day.date = QDateTime(fetched.date(), QTime(0, 0), QTimeZone::utc());
    day.credit = QStringLiteral("Wikipedia · On This Day");
    day.updated = fetched;
    for (const auto& [year, title] :
         {std::pair<qint64, QString>{1964, "The first Moog synthesizer is shown"},
          {1843, "A Christmas Carol is published"},
          {1993, "A large earthquake strikes off the coast of Hokkaido"}}) {
        OnThisDaySnapshot::Item item;
        item.id = QString::number(year) + "|" + title;
        item.year = year;
        item.title = title;
        item.summary = title + QStringLiteral(", and the article tells the rest of the story.");
        item.link = QUrl("https://en.wikipedia.org/wiki/" + QString::number(year));
        day.items.push_back(std::move(item));
    }
    return day;
}

} // namespace

// The daily tiles are refreshed many times a day with the same day's values, made or fetched
// again later. Each such refresh keeps the tile on the board as it stands: a revealed
// translation stays revealed, the opened cookie is not cracked again, the event on show stays.
TEST(DailyTilesOnTheBoard, TheSameDaysValuesFetchedLaterKeepTheirTiles)
{
    TempHome home;
    const WordTesting::SpeakerScope speech;
    WidgetConfig quiz;
    quiz.wordOfDay = WordOfDayConfig{};
    // Quiz mode puts a cover over the translation, which gives the test some state on the tile
    // that a rebuild would lose.
    quiz.wordOfDay->quizMode = true;
    const std::vector<WidgetSpec> widgets = {
        widget(WidgetKind::horoscope), widget(WidgetKind::tarot),
        widget(WidgetKind::fortuneCookie), widget(WidgetKind::wordOfDay, quiz),
        widget(WidgetKind::onThisDay)};
    DashboardBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Daily");
    board.layout.sections.push_back({QUuid::createUuid(), QStringLiteral("Today"), widgets});
    auto owned = std::make_unique<MemoryBoardStore>(
        DashboardCollection{{board}, board.id, DashboardCollection::currentVersion});
    // Ownership moves to the controller below, so a plain pointer is kept for filling the store.
    // It is valid as long as the controller lives.
    MemoryBoardStore* store = owned.get();
    const QByteArray reading = FixtureServer::fixture("fun/horoscope-live.json");
    const auto load = [&](const QDateTime& now) {
        QSet<QUuid> ids;
        for (const WidgetSpec& spec : widgets) {
            // The horoscope is parsed from one recorded answer and the history is built by hand;
            // the other three kinds go through the dispatcher with the fixed clock. The horoscope
            // text is thus the same in each load and only the time given to the parser changes.
            WidgetPayload payload =
                spec.kind == WidgetKind::horoscope
                    ? WidgetPayload{HoroscopeService::parse(ZodiacSign::aries, reading, now)}
                : spec.kind == WidgetKind::onThisDay ? WidgetPayload{historyOf(now)}
                                                     : FetchDispatcher::fetch(spec, at(now));
            store->payloads[spec.id] = std::move(payload);
            store->states.insert(spec.id, LoadState::loaded(now));
            ids.insert(spec.id);
        }
        // Announced only after payloads and states are stored for the whole set, so that whoever
        // reacts finds complete data.
        store->announce(ids);
        // Several rounds, because handling one event may post further ones.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    };
    DashboardViewController controller(std::move(owned));
    controller.windowState = [] { return Visibility::WindowState{}; };
    controller.view()->resize(1320, 2400);
    controller.view()->show();
    // The tiles have to exist before the first load, and their pointers are taken only after it.
    controller.rebuild();
    const QDateTime morning(QDate(2026, 12, 19), QTime(8, 0), QTimeZone::utc());
    load(morning);
    QHash<QUuid, TileView*> before;
    for (const WidgetSpec& spec : widgets) {
        before.insert(spec.id, controller.tileView(spec.id));
        ASSERT_NE(before.value(spec.id), nullptr) << int(spec.kind);
        ASSERT_EQ(before.value(spec.id)->kind(), spec.kind);
    }
    // Index 3 is the word of the day in the list above; changing the order of `widgets` means
    // changing this index too.
    auto* word = qobject_cast<WordOfDayTile*>(before.value(widgets[3].id));
    ASSERT_NE(word, nullptr);
    // Reveals the translation by clicking the middle of the cover, and makes sure it worked before
    // the refresh is judged.
    UiEvents::click(word->cover(),
                    QPointF(word->cover()->width() / 2.0, word->cover()->height() / 2.0));
    ASSERT_TRUE(word->cover()->isHidden());

    // A quarter of an hour on: every kind's next refresh within the day.
    load(morning.addSecs(900));
    for (const WidgetSpec& spec : widgets)
        EXPECT_EQ(controller.tileView(spec.id), before.value(spec.id)) << int(spec.kind);
    EXPECT_TRUE(word->cover()->isHidden()) << "the revealed translation is covered again";

    // The next day brings the sign's new day in place, and another card, fortune, word and
    // events: those tiles are built anew.
    load(morning.addDays(1));
    for (const WidgetSpec& spec : widgets) {
        // Both directions are checked: the horoscope must keep its tile and the other four must
        // not. Replaced tiles may already be deleted, so the old pointers are compared here but
        // not followed.
        const bool kept = spec.kind == WidgetKind::horoscope;
        EXPECT_EQ(controller.tileView(spec.id) == before.value(spec.id), kept) << int(spec.kind);
    }
}

/*
 * Drives the word tile the way the board does: a spec and a payload go through TileFactory, the
 * tile that comes back gets clicks, and a host that records its update calls shows what was asked
 * for. The payload has to be in the host before the tile is made, since without one the factory
 * returns another kind of view. Both tests hold a SpeakerScope from their first line, so the
 * shared speaker is a fake throughout.
 */
#include "dashboard/TileFactory.h"
#include "widgets/words/WordOfDayTile.h"
#include "widgets/words/WordTileControls.h"

#include "FakeTileHost.h"
#include "UiEvents.h"
#include "WordTesting.h"

#include <QObject>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>

using namespace WordTesting;

namespace {

class Host : public FakeTileHost {
public:
    void updateWordOfDay(const QUuid& id, std::optional<WordLanguage> language,
                         std::optional<qint64> offset) override
    {
        calls.push_back({id, language, offset});
    }

    struct Call {
        QUuid id;
        std::optional<WordLanguage> language;
        std::optional<qint64> offset;
        // Lets a whole list of calls be compared at once: count, order and each field have to
        // match.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

// The id is new on each call, and payloads are filed under it, so a test has to keep one spec and
// use it for both the payload and the tile.
WidgetSpec wordWidget(qint64 offset)
{
    WidgetSpec spec;
    spec.id = QUuid::createUuid();
    spec.kind = WidgetKind::wordOfDay;
    spec.span = 6;
    WidgetConfig config;
    config.wordOfDay = WordOfDayConfig{};
    config.wordOfDay->wordOffset = offset;
    spec.config = config;
    return spec;
}

} // namespace

TEST(WordOfDayWiring, TheBoardTileSavesTheLanguageAndMovesOnOneWord)
{
    SpeakerScope speech;
    Host host;
    const WidgetSpec widget = wordWidget(0);
    std::unique_ptr<TileView> placeholder(
        TileFactory::makeTile(widget, host.record(widget), false, host));
    EXPECT_EQ(dynamic_cast<WordOfDayTile*>(placeholder.get()), nullptr) << "no word yet";
    EXPECT_TRUE(TileFactory::hasOwnTile(WidgetKind::wordOfDay));

    host.payloads.emplace(widget.id, WidgetPayload{apple(WordLanguage::german)});
    std::unique_ptr<TileView> made(TileFactory::makeTile(widget, host.record(widget), false, host));
    auto* word = dynamic_cast<WordOfDayTile*>(made.get());
    ASSERT_NE(word, nullptr);
    word->resize(412, int(word->fixedHeight()));
    word->show();
    UiEvents::click(word->pills()[1], QPointF(5, 5));
    UiEvents::click(word->anotherButton(), QPointF(3, 3));
    // Each click fills one optional and leaves the other empty, so choosing a language does not
    // also send an offset, nor the reverse.
    const std::vector<Host::Call> expected{{widget.id, WordLanguage::french, std::nullopt},
                                           {widget.id, std::nullopt, 1}};
    EXPECT_EQ(host.calls, expected);
}

// Another word is the offset of the word shown, reduced into its deck, plus one: never an
// overflow, whatever the stored offset.
TEST(WordOfDayWiring, AnotherWordCountsOnFromTheEffectiveOffset)
{
    SpeakerScope speech;
    struct Case {
        qint64 stored;
        qint64 deckSize; // as the word shown reports it; 0 falls back on the level's size
        // May equal the deck size: 319 gives 320, not 0. The lowest qint64 leaves -128 after
        // division by 320, which counts as 192 and gives 193; the highest leaves 127 and gives
        // 128.
        qint64 next;
    };
    const Case cases[] = {
        {0, 320, 1},
        {319, 320, 320},
        {-1, 320, 320},
        {700, 320, 61},
        {std::numeric_limits<qint64>::max(), 320, 128},
        {std::numeric_limits<qint64>::min(), 320, 193},
        {325, 0, 6}, // the beginner deck's 320 words
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A fresh host for each case, so the first recorded call belongs to this case.
        Host host;
        const WidgetSpec widget = wordWidget(c.stored);
        WordOfDaySnapshot shown = apple();
        shown.totalWords = c.deckSize;
        host.payloads.emplace(widget.id, WidgetPayload{shown});
        std::unique_ptr<TileView> made(
            TileFactory::makeTile(widget, host.record(widget), false, host));
        auto* word = dynamic_cast<WordOfDayTile*>(made.get());
        ASSERT_NE(word, nullptr);
        word->resize(412, int(word->fixedHeight()));
        word->show();
        UiEvents::click(word->anotherButton(), QPointF(3, 3));
        // Fatal on purpose: the lines below index the first call, which must exist.
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].offset, c.next);
        EXPECT_FALSE(host.calls[0].language);
    }
}

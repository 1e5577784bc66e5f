/*
 * Gives the word-of-the-day kind its tile, its editor and its sizes by registering them with three
 * callbacks. Building makes a new tile from the snapshot and the widget's settings, and updating
 * offers a later snapshot to the tile already there. The tile's two actions go back to the host
 * under the widget's id.
 */
#include "WordsKindLooks.h"

#include "look/KindLooks.h"
#include "widgets/words/WordOfDayEditor.h"
#include "widgets/words/WordOfDayTile.h"

namespace {

// A language choice saves the language and builds the word anew; another word moves one on
// from the word shown, counted in the deck it came from.
TileView* buildWordOfDay(const TileInput& in)
{
    // A payload that is missing or of another kind gives no tile.
    const auto* word = in.payload<WordOfDaySnapshot>();
    if (!word)
        return nullptr;
    const WordOfDayConfig config = in.config.wordOfDay.value_or(WordOfDayConfig{});
    const QUuid id = in.spec.id;
    // A snapshot that counts no words takes the overload without a size, so zero is not passed as
    // a deck size. An effective offset of 4 gives 5.
    const qint64 next = (word->totalWords > 0 ? config.effectiveWordOffset(word->totalWords)
                                              : config.effectiveWordOffset()) +
                        1;
    // Both actions run after this function has returned, so they capture the id and the offset by
    // value and not `in`. Each passes nullopt for the setting it does not choose.
    return new WordOfDayTile(*word, config,
                             guardedAction(in.host,
                                           [id](TileHost& host, WordLanguage language) {
                                               host.updateWordOfDay(id, language, std::nullopt);
                                           }),
                             guardedAction(in.host, [id, next](TileHost& host) {
                                 host.updateWordOfDay(id, std::nullopt, next);
                             }));
}

bool updateWordOfDay(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<WordOfDayTile*>(&tile);
    const auto* word = record.payloadAs<WordOfDaySnapshot>();
    // False when the tile is of another class, when the payload is not a word, or when the tile
    // itself declines the snapshot.
    return shown && word && shown->showSnapshot(*word);
}

SettingsEditor* wordOfDayEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new WordOfDayEditor(base.wordOfDay.value_or(WordOfDayConfig{}));
}

} // namespace

void registerWordsKindLooks()
{
    KindLooks::add({
        .kind = WidgetKind::wordOfDay,
        .accent = PaletteToken::wordOfDay,
        .height = 380,
        .group = GalleryGroup::briefing,
        .editor = &wordOfDayEditor,
        .windowSize = {700, 490},
        .hint = QStringLiteral("Choose a beginner level or the advanced deck, the second "
                               "language, quiz mode, and which learning details to show."),
        .build = &buildWordOfDay,
        .update = &updateWordOfDay,
    });
}

/*
 * Checks the word-of-the-day tile from the outside: builds it from a snapshot and a config, clicks
 * its parts, and reads back texts, frames, hidden states and rendered pictures. Snapshots come
 * from the helper apple(), from WidgetSettings, or from real deck entries through fromDeck(),
 * which lets the later suites pick the longest texts the decks hold. Where a tile is built to be
 * used, a SpeakerScope is declared first, and its recording speaker shows what was spoken or
 * stopped and for which owner. Typography offset and appearance are shared state, so they are set
 * before the fonts or tiles that depend on them. The two parameterized suites repeat the layout
 * checks over text offsets, widths and light or dark, and save pictures as they go.
 */
#include "widgets/words/WordOfDayTile.h"
#include "widgets/words/WordOfDayDeck.h"
#include "widgets/words/WordTileControls.h"

#include "look/Typography.h"
#include "store/WidgetSettings.h"

#include "../desk/DeskTesting.h"
#include "TestOutput.h"
#include "UiEvents.h"
#include "WidthCases.h"
#include "WordTesting.h"

#include <QTextToSpeech>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace WordTesting;

namespace {

QRectF content(const WordOfDayTile& tile)
{
    // QRectF::right() is x plus width, while QRect::right() is one less, so the tests add 1 to a
    // widget's right edge before comparing it with this rectangle. A widget at x 0 with width 100
    // has right() 99 and ends at 100.
    return QRectF(tile.contentRect());
}

// Every letter of the text shows, on however many lines, with no ellipsis.
bool whole(const PaintedText& painted, const QString& text)
{
    // A line break takes the place of a space, so lines are joined with nothing and the spaces are
    // dropped from both sides. "la pomme" on two lines joins to "lapomme", which equals the wanted
    // text without its space.
    const QStringList lines = painted.shownLines();
    QString shown = lines.join(QString());
    QString wanted = text;
    shown.remove(QLatin1Char(' '));
    wanted.remove(QLatin1Char(' '));
    // The second test also turns down a text that holds an ellipsis of its own, so such a text
    // never counts as whole.
    return shown == wanted && !shown.contains(QChar(0x2026));
}

// Views placed but hidden keep their frame; what a person sees is what is not hidden.
bool shows(const QWidget* view)
{
    // isVisible() would be false for every child of a tile whose window was never shown;
    // isHidden() tells whether the view itself was hidden.
    return !view->isHidden();
}

} // namespace

TEST(WordOfDayTile, EachLevelHasItsEyebrowAndItsKindOfPrompt)
{
    SpeakerScope speech;
    struct Case {
        std::optional<WordLevel> level;
        const char* eyebrow;
        bool simple;
    };
    // Advanced and no level at all must look the same: the plain eyebrow and a prompt that does
    // not ask for something simple.
    const Case cases[] = {
        {WordLevel::beginner, "TODAY'S WORD \u00B7 BEGINNER", true},
        {WordLevel::level101, "TODAY'S WORD \u00B7 101", true},
        {WordLevel::level102, "TODAY'S WORD \u00B7 102", true},
        {WordLevel::level103, "TODAY'S WORD \u00B7 103", true},
        {WordLevel::advanced, "TODAY'S WORD", false},
        {std::nullopt, "TODAY'S WORD", false},
    };
    for (const Case& c : cases) {
        WordOfDaySnapshot snapshot = apple();
        // Only the level differs between the cases, so a changed eyebrow or prompt can come from
        // nothing else.
        snapshot.level = c.level;
        const auto made = tile(snapshot);
        EXPECT_EQ(made->eyebrowLabel()->text().text, QString::fromUtf8(c.eyebrow));
        EXPECT_EQ(made->practice()->prompt().text.startsWith(QStringLiteral("Make a simple")),
                  c.simple)
            << c.eyebrow;
    }
}

TEST(WordOfDayTile, ShowsTheWordItsDetailsAndTheTranslation)
{
    SpeakerScope speech;
    WordOfDayConfig config;
    config.language = WordLanguage::spanish; // the snapshot's language is the one shown
    const auto made = tile(apple(WordLanguage::french), config);
    EXPECT_EQ(made->title(), QStringLiteral("Word of the Day"));
    EXPECT_EQ(made->trailingText(), QStringLiteral("No. 12 of 320"));
    // The height follows the text size: 8 more for each step of the offset, so 380 at offset 0 and
    // 396 at offset 2.
    EXPECT_EQ(made->fixedHeight(), 380 + 8 * Typography::offset());
    EXPECT_EQ(made->wordLabel()->text().text, QStringLiteral("apple"));
    EXPECT_EQ(made->partOfSpeech()->text(), QStringLiteral("NOUN"));
    EXPECT_EQ(made->exampleLabel()->text().text, QStringLiteral("\u201CShe ate an apple.\u201D"));
    EXPECT_EQ(made->synonymsLabel()->text().text, QStringLiteral("fruit  \u00B7  pome"));
    // The caption before the synonyms is held apart from the label's text, so the text compared
    // above is the bare list.
    EXPECT_EQ(made->synonymsLabel()->lead()->text, QStringLiteral("SYNONYMS   "));
    EXPECT_EQ(made->translationCaption()->text().text,
              QStringLiteral("FRAN\u00C7AIS \u00B7 TRANSLATION"));
    EXPECT_EQ(made->translationLabel()->text().text, QStringLiteral("la pomme"));
    EXPECT_EQ(made->wordAudio()->accessibleName(), QStringLiteral("Pronounce apple"));
    EXPECT_EQ(made->translationAudio()->accessibleName(),
              QStringLiteral("Pronounce la pomme in French"));
    EXPECT_EQ(made->practice()->sayLine().text,
              QStringLiteral("Then say \u201Cla pomme\u201D aloud."));
    EXPECT_EQ(made->toolTip(),
              QStringLiteral("apple \u2014 noun. A round fruit with red or green skin."));
    EXPECT_EQ(made->accessibleName(),
              QStringLiteral("Word of the day: apple. A round fruit with red or green skin. In "
                             "French: la pomme"));
    EXPECT_FALSE(shows(made->cover()));

    ASSERT_EQ(made->pills().size(), 3u);
    // The order of the pills is fixed and does not follow the language shown; only the selected
    // mark moves.
    const WordLanguage order[] = {WordLanguage::german, WordLanguage::french,
                                  WordLanguage::spanish};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(made->pills()[i]->language(), order[i]);
        EXPECT_EQ(made->pills()[i]->selected, order[i] == WordLanguage::french);
    }
    // The pills end at the content's right edge; the word's button sits at the same edge.
    const QRectF r = content(*made);
    EXPECT_EQ(made->pills().back()->geometry().right() + 1, r.right());
    EXPECT_EQ(made->wordAudio()->geometry().right() + 1, r.right());
    // The translation's button ends 16 short of the content's edge, unlike the pills and the
    // word's button, which reach it.
    EXPECT_EQ(made->translationAudio()->geometry().right() + 1, r.right() - 16);
}

TEST(WordOfDayTile, QuizModeCoversTheTranslationUntilTheCoverIsClicked)
{
    SpeakerScope speech;
    WordOfDayConfig config;
    config.quizMode = true;
    const auto made = tile(apple(WordLanguage::french), config);
    WordRevealCover* cover = made->cover();
    ASSERT_TRUE(shows(cover));
    // Cover and card must share one frame, or a strip of the translation could show past the
    // cover's edge.
    EXPECT_EQ(cover->geometry(), made->card()->geometry());
    EXPECT_EQ(made->practice()->sayLine().text, QStringLiteral("Then say the French word aloud."));
    EXPECT_TRUE(
        made->accessibleName().endsWith(QStringLiteral("Translation hidden until revealed.")));
    // The cover lies above everything on the card.
    const QPoint middle = made->translationLabel()->geometry().center();
    // childAt() gives the topmost child at the point and passes over hidden ones, so this checks
    // the stacking order and not just the frame.
    EXPECT_EQ(made->childAt(middle), cover);

    UiEvents::click(cover, QPointF(cover->width() / 2.0, cover->height() / 2.0));
    EXPECT_FALSE(shows(cover));
    // Revealing also says the translation, once, in the voice of the snapshot's language.
    ASSERT_EQ(speech.speaker->spoken.size(), 1u);
    EXPECT_EQ(std::get<1>(speech.speaker->spoken[0]), QStringLiteral("la pomme"));
    EXPECT_EQ(std::get<2>(speech.speaker->spoken[0]), QStringLiteral("fr-FR"));
    // A new layout keeps it revealed, and what lies beneath takes the clicks now.
    made->resize(498, made->height());
    // Lets whatever the resize posted run before the cover is looked at again, since a late layout
    // is what could bring it back.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(cover));
    EXPECT_EQ(made->childAt(made->translationAudio()->geometry().center()),
              made->translationAudio());
}

// The day's word chosen again later keeps the tile as it stands: nothing paints, a revealed
// translation stays revealed and what the tile says goes on. The next day's word changes every
// part of the card: a tile of its own.
TEST(WordOfDayTile, TheSameWordAgainKeepsTheTileAndTheNextDaysIsATileOfItsOwn)
{
    SpeakerScope speech;
    const QDateTime morning(QDate(2026, 12, 19), QTime(8, 0), QTimeZone::utc());
    for (const bool quiz : {false, true}) {
        WordOfDayConfig config;
        config.language = WordLanguage::spanish;
        config.level = WordLevel::level102;
        config.quizMode = quiz;
        const auto word = [&](const QDateTime& at) {
            // The result is dereferenced unchecked, so the deck must yield a word for each of the
            // moments asked for.
            return *WidgetSettings::wordOfDaySnapshot(WordOfDayDeck::deck(config.level), config,
                                                      at);
        };
        // 900 seconds lead from 8:00 to 8:15 on the same UTC day, so both snapshots are taken for
        // one day, while the next one is a full day on.
        const WordOfDaySnapshot first = word(morning), later = word(morning.addSecs(900));
        const WordOfDaySnapshot tomorrow = word(morning.addDays(1));
        // If two days in a row gave the same word, the last expectation in the loop would no
        // longer be about a different word, so the test stops here.
        ASSERT_NE(tomorrow.word, first.word);
        for (const int width : DeskTesting::tileWidths) {
            SCOPED_TRACE(std::to_string(width) + (quiz ? " quiz" : ""));
            QWidget window;
            // The window is the parent and deletes the tile; a tile on the stack or in a smart
            // pointer would be deleted twice or need care over the order.
            auto* shown = new WordOfDayTile(first, config, {}, {}, &window);
            shown->setGeometry(10, 10, width, int(shown->fixedHeight()));
            window.resize(width + 20, shown->height() + 20);
            window.show();
            // The cover is lifted before the recording starts, so that the paints and the speech
            // of the reveal are not counted against showSnapshot().
            if (quiz) {
                UiEvents::click(shown->cover(), QPointF(shown->cover()->width() / 2.0,
                                                        shown->cover()->height() / 2.0));
                ASSERT_FALSE(shows(shown->cover()));
            }
            // Several rounds, because handling one event can post another; showing and first
            // painting must be over before paints are watched.
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            // The speaker lives through all widths and both modes, so earlier tiles have left
            // entries in its lists. Only growth from here on counts, not the size itself.
            const std::size_t spoken = speech.speaker->spoken.size();
            const std::size_t stops = speech.speaker->stops.size();
            UiEvents::TreePaints paints(shown);
            ASSERT_TRUE(shown->showSnapshot(later));
            QCoreApplication::processEvents();
            // Two empty regions mean that no paint is allowed anywhere in the tile; an empty
            // answer means none was seen.
            EXPECT_EQ(paints.problem(QRegion(), QRegion()), "");
            // Holds in both modes: without the quiz the cover was never up, and with it the click
            // above took it away.
            EXPECT_EQ(shows(shown->cover()), false) << "revealed stays revealed";
            EXPECT_EQ(speech.speaker->spoken.size(), spoken);
            EXPECT_EQ(speech.speaker->stops.size(), stops);
            // A fresh quiz tile would still wear its cover and could not match the revealed one,
            // so pictures are compared only without the quiz.
            if (!quiz) {
                QWidget freshWindow;
                auto* fresh = new WordOfDayTile(later, config, {}, {}, &freshWindow);
                fresh->setGeometry(10, 10, width, int(fresh->fixedHeight()));
                // Both windows need the same size and the tile at the same place, or the pictures
                // would differ whatever the tile drew.
                freshWindow.resize(window.size());
                freshWindow.show();
                for (int turn = 0; turn < 5; ++turn)
                    QCoreApplication::processEvents(); // hovered alike
                EXPECT_EQ(RenderHelper::render(&window), RenderHelper::render(&freshWindow));
            }
            // False tells the caller that this tile does not take the snapshot and that a new tile
            // has to be built for it.
            EXPECT_FALSE(shown->showSnapshot(tomorrow));
        }
    }
}

TEST(WordOfDayTile, OnlyAnotherLanguagesPillAsksForAChange)
{
    SpeakerScope speech;
    std::vector<WordLanguage> asked;
    const auto made = tile(apple(WordLanguage::german), {},
                           [&asked](WordLanguage language) { asked.push_back(language); });
    // The pills stand in the order German, French, Spanish, so index 0 is the language shown and
    // index 2 is another one.
    UiEvents::click(made->pills()[0], QPointF(5, 5));
    EXPECT_TRUE(asked.empty()) << "the language shown";
    UiEvents::click(made->pills()[2], QPointF(5, 5));
    // Comparing the whole list proves one request and no more, and that the first click left
    // nothing behind.
    ASSERT_EQ(asked, std::vector<WordLanguage>{WordLanguage::spanish});
    // The selection comes with the next tile.
    EXPECT_TRUE(made->pills()[0]->selected);
    EXPECT_FALSE(made->pills()[2]->selected);
}

TEST(WordOfDayTile, AnotherWordAsksOnce)
{
    SpeakerScope speech;
    int next = 0;
    // The third argument takes requests for a language and the fourth those for another word; the
    // third is left empty here.
    const auto made = tile(apple(), {}, {}, [&next] { ++next; });
    UiEvents::click(made->anotherButton(), QPointF(3, 3));
    EXPECT_EQ(next, 1);
    EXPECT_EQ(made->anotherButton()->title(), QStringLiteral("ANOTHER WORD  \u2192"));
}

TEST(WordOfDayTile, TheSpeakerButtonsSpeakAndATileThatGoesStopsItsOwnSpeech)
{
    // Declared before the tile, so in every test the tile goes first and its last call to stop
    // still reaches the recording speaker.
    SpeakerScope speech;
    auto made = tile(apple(WordLanguage::german));
    // Taken before the tile is reset. Afterwards the pointer serves only as an identity to compare
    // and must not be followed.
    const QObject* owner = made.get();
    UiEvents::click(made->wordAudio(), QPointF(13, 13));
    UiEvents::click(made->wordAudio(), QPointF(13, 13));
    UiEvents::click(made->translationAudio(), QPointF(13, 13));
    using Said = std::tuple<const QObject*, QString, QString>;
    const std::vector<Said> expected{
        {owner, QStringLiteral("apple"), QStringLiteral("en-US")},
        {owner, QStringLiteral("apple"), QStringLiteral("en-US")},
        {owner, QStringLiteral("der Apfel"), QStringLiteral("de-DE")},
    };
    EXPECT_EQ(speech.speaker->spoken, expected);
    // Pressing again while a word may still be spoken sends a second request; the tile itself asks
    // for no stop in between.
    EXPECT_TRUE(speech.speaker->stops.empty());
    made.reset();
    EXPECT_EQ(speech.speaker->stops, std::vector<const QObject*>{owner});
}

TEST(WordOfDayTile, WithoutSpeechTheSpeakerButtonsAreOffAndSayWhy)
{
    SpeakerScope speech;
    // Set before the tile is built, so that the buttons find no speech from the start.
    speech.speaker->available = false;
    WordOfDayConfig config;
    config.quizMode = true;
    const auto made = tile(apple(), config);
    for (WordAudioButton* button : {made->wordAudio(), made->translationAudio()}) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("speech-dispatcher")));
        // The click goes straight to the button, past the cover that lies over the translation's
        // one. A disabled widget does not act on mouse presses, so nothing may be spoken.
        UiEvents::click(button, QPointF(13, 13));
    }
    EXPECT_TRUE(speech.speaker->spoken.empty());
    // The quiz still works; it only stays silent.
    UiEvents::click(made->cover(), QPointF(10, 10));
    EXPECT_FALSE(shows(made->cover()));
}

// The rows close up behind what the widget does not show; the button keeps its place at the
// right of its row, and the eyebrow leaves the pills room.
TEST(WordOfDayTile, RowsCloseUpBehindWhatIsNotShown)
{
    SpeakerScope speech;
    struct Case {
        const char* name;
        bool showsExample;
        bool showsSynonyms;
        bool hasSynonyms;
    };
    const Case cases[] = {
        {"everything", true, true, true},
        {"no example", false, true, true},
        {"synonyms off", true, false, true},
        {"no synonyms to show", true, true, false},
    };
    for (const int width : {235, 305, 412}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            WordOfDaySnapshot snapshot = apple();
            if (!c.hasSynonyms)
                snapshot.synonyms.clear();
            WordOfDayConfig config;
            config.showsExample = c.showsExample;
            config.showsSynonyms = c.showsSynonyms;
            const auto made = tile(snapshot, config, {}, {}, width);
            const QRectF r = content(*made);
            EXPECT_EQ(shows(made->exampleLabel()), c.showsExample);
            // At the narrowest width not one synonym fits beside the button: the row is left
            // out rather than cut to its caption and an ellipsis.
            EXPECT_EQ(shows(made->synonymsLabel()),
                      c.showsSynonyms && c.hasSynonyms && width > 235);
            // The button row follows the last text shown above it: 4 below the example, or 5 below
            // the definition when the example is off. QRect::bottom() is the last row inside,
            // hence the 1 added; with a bottom of 199 under an example the button starts at 204.
            const QRect above = c.showsExample ? made->exampleLabel()->geometry()
                                               : made->definitionLabel()->geometry();
            const int gap = c.showsExample ? 4 : 5;
            const QRect button = made->anotherButton()->geometry();
            EXPECT_EQ(button.top(), above.bottom() + 1 + gap);
            EXPECT_EQ(button.right() + 1, r.right());
            // The pills take 212 of the row, and the rest is never negative: at width 235 the
            // content is 199 wide, so the eyebrow gets 0.
            EXPECT_EQ(made->eyebrowLabel()->width(), std::max(0, int(r.width()) - 212));
        }
    }
}

// The practice card shows only where it keeps 6 points clear of the translation card.
TEST(WordOfDayTile, ThePracticeCardGivesWayToTheTranslation)
{
    SpeakerScope speech;
    // The two snapshots are extremes: a few words and no example leave room for the practice card,
    // while sentences repeated four times fill the space down to the translation card.
    WordOfDaySnapshot brief = apple();
    brief.definition = QStringLiteral("A fruit.");
    brief.synonyms.clear();
    WordOfDayConfig terse;
    terse.showsExample = false;
    WordOfDaySnapshot wordy = apple();
    wordy.definition =
        QString(QStringLiteral("A fruit that grows on trees in cool places. ")).repeated(4);
    wordy.example =
        QString(QStringLiteral("We picked a basket of them in the orchard. ")).repeated(4);
    struct Case {
        WordOfDaySnapshot snapshot;
        WordOfDayConfig config;
        bool visible;
    };
    for (const Case& c : {Case{brief, terse, true}, Case{wordy, {}, false}}) {
        const auto made = tile(c.snapshot, c.config, {}, {}, 412);
        const QRect practice = made->practice()->geometry();
        const QRect card = made->card()->geometry();
        EXPECT_EQ(shows(made->practice()), c.visible);
        // A hidden practice card is still placed, so its frame tells in both cases why it shows or
        // not. With the translation card at 300, the practice card may have its last row at 293 at
        // most.
        EXPECT_EQ(practice.bottom() + 1 <= card.top() - 6, c.visible);
        // The definition and the example are whole where the room above the button row holds
        // them, and within their caps where it doesn't.
        const struct {
            const WordLabel* label;
            int cap;
        } texts[] = {{made->definitionLabel(), 46}, {made->exampleLabel(), 44}};
        for (const auto& [label, cap] : texts) {
            // Either every word is painted or the label stays within its cap. The text is trimmed
            // because the repeated sentences end in a space that no painted line keeps.
            EXPECT_TRUE(label->shownLines().join(u' ') == label->text().text.trimmed() ||
                        label->height() <= cap)
                << label->shownLines().join(u'|').toStdString();
            EXPECT_LE(label->geometry().bottom(), made->anotherButton()->geometry().top());
        }
    }
}

// The word and its translation are what the tile is for: every one of every deck shows
// whole in the narrowest tile, at every text size.
TEST(WordOfDayTile, EveryWordAndTranslationOfTheDecksShowsWhole)
{
    // The content is 199 wide. The word may use 199 - 36 = 163 of it and the translation 199 - 90
    // = 109, the rest being kept for what stands beside them.
    const qreal narrowest = 235 - 36; // content width of span 3 in the 1040 window
    for (const int offset : {0, 2}) {
        // The override is global and must come before the fonts below, which are made at the size
        // it sets.
        Typography::setOffsetOverride(offset);
        const QFont wordFont = Typography::display(44, QFont::DemiBold);
        const QFont translationFont = Typography::display(24, QFont::DemiBold);
        int cut = 0;
        for (const WordLevel level : {WordLevel::beginner, WordLevel::advanced}) {
            for (const WordOfDayEntry& entry : WordOfDayDeck::deck(level)) {
                const PaintedText word =
                    WordOfDayTile::fittedWord(entry.word, wordFont, narrowest - 36);
                if (!whole(word, entry.word)) {
                    ADD_FAILURE() << "word " << entry.word.toStdString() << " offset " << offset;
                    ++cut;
                }
                for (const auto& [language, translation] : entry.translations) {
                    const auto fitted = WordOfDayTile::fittedTranslation(
                        translation, translationFont, narrowest - 90);
                    if (!whole(fitted.text, translation)) {
                        ADD_FAILURE()
                            << "translation " << translation.toStdString() << " offset " << offset;
                        ++cut;
                    }
                }
                // More than five cut texts end the walk through a deck, which keeps the list of
                // failures short. The count starts again with each offset but runs on from one
                // level to the next.
                if (cut > 5)
                    break;
            }
        }
    }
    // ADD_FAILURE lets the test run on to this reset. An ASSERT in the loops would return early
    // and leave the last offset in force for later tests.
    Typography::setOffsetOverride(std::nullopt);
}

namespace {

WordOfDaySnapshot fromDeck(const WordOfDayEntry& entry, WordLanguage language, WordLevel level,
                           qint64 day, qint64 total)
{
    WordOfDaySnapshot s;
    s.word = entry.word;
    s.phonetic = entry.phonetic;
    s.partOfSpeech = entry.partOfSpeech;
    s.definition = entry.definition;
    s.example = entry.example;
    s.synonyms = entry.synonyms;
    // at() throws when the entry lacks the language, so a gap in a deck fails the test instead of
    // giving an empty translation.
    s.translation = entry.translations.at(language);
    s.language = language;
    // Day and total are whatever the caller passes and are not checked against the deck, so a test
    // can ask for a long header such as 365 of 365.
    s.dayNumber = day;
    s.totalWords = total;
    s.level = level;
    return s;
}

// The entry of a deck whose translation into a language is the widest.
std::size_t widestTranslation(const std::vector<WordOfDayEntry>& deck, WordLanguage language)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < deck.size(); ++i) {
        // Length is the number of characters, not the drawn width, and among equals the first
        // stays: lengths 8, 11, 11 give index 1. The deck must not be empty, as 0 would then be no
        // valid index.
        if (deck[i].translations.at(language).size() > deck[best].translations.at(language).size())
            best = i;
    }
    return best;
}

} // namespace

// Every width a board gives the tile, at every text size, light and dark: the word and the
// translation show whole and nothing lies over them. The pictures are for a reviewer. One case
// per text offset, so each stays short.
class WordOfDayPictures : public ::testing::TestWithParam<int> {};

TEST_P(WordOfDayPictures, AtEveryWidth)
{
    const int offset = GetParam();
    SpeakerScope speech;
    const auto& advanced = WordOfDayDeck::entries();
    const auto& beginner = WordOfDayDeck::beginnerEntries();
    // The variants below index into both decks, so an empty one has to end the test before that.
    ASSERT_FALSE(advanced.empty());
    ASSERT_FALSE(beginner.empty());
    const std::size_t spanish = widestTranslation(beginner, WordLanguage::spanish);
    struct Variant {
        const char* name;
        WordOfDaySnapshot snapshot;
        bool quiz;
        // Variants that leave this out show the example; only the practice variant turns it off,
        // to free space above the translation card.
        bool showsExample = true;
    };
    const std::vector<Variant> variants{
        {"advanced-german",
         fromDeck(advanced[0], WordLanguage::german, WordLevel::advanced, 1,
                  qint64(advanced.size())),
         false},
        {"beginner-spanish-long",
         fromDeck(beginner[spanish], WordLanguage::spanish, WordLevel::beginner,
                  qint64(spanish) + 1, qint64(beginner.size())),
         false},
        {"quiz-french", fromDeck(beginner[3], WordLanguage::french, WordLevel::level101, 4, 100),
         true},
        // Room for the practice prompt.
        {"practice-german",
         fromDeck(beginner[0], WordLanguage::german, WordLevel::level101, 1, 100), false, false},
    };
    for (const Variant& variant : variants) {
        for (const int width : DeskTesting::tileWidths) {
            for (const bool dark : {false, true}) {
                const QString name = QStringLiteral("word-%1-%2-o%3-%4")
                                         .arg(QString::fromLatin1(variant.name))
                                         .arg(width)
                                         .arg(offset)
                                         .arg(dark ? "dark" : "light");
                SCOPED_TRACE(name.toStdString());
                // Must stand before the tile, so that the tile is built, drawn and destroyed under
                // this appearance.
                const DeskTesting::Appearance look(dark, offset);
                WordOfDayConfig config;
                config.quizMode = variant.quiz;
                config.showsExample = variant.showsExample;
                WordOfDayTile made(variant.snapshot, config, {}, {});
                // Rendering gives the tile its width, so the frames below are read only after it.
                const QImage image = DeskTesting::renderTile(&made, width, dark);
                // The result of saving is not looked at, so a picture that cannot be written fails
                // nothing.
                image.save(
                    TestOutput::path(QStringLiteral("words-png/") + name + QStringLiteral(".png")));

                const QRect word = made.wordLabel()->geometry();
                const QRect translation = made.translationLabel()->geometry();
                const QRect card = made.card()->geometry();
                EXPECT_TRUE(whole(made.wordLabel()->text(), variant.snapshot.word));
                // Stricter than whole(): spaces count here, so a space lost at a line break fails
                // as well.
                EXPECT_EQ(made.wordLabel()->shownLines().join(QString()), variant.snapshot.word);
                // Asks the picture itself, because a label can report its lines and still be
                // painted over or not at all.
                EXPECT_TRUE(DeskTesting::hasDetail(image, word));
                EXPECT_LE(word.right(), made.wordAudio()->geometry().left());
                EXPECT_GE(word.top(), made.pills().front()->geometry().bottom());

                QString shown = made.translationLabel()->shownLines().join(QString());
                QString wanted = variant.snapshot.translation;
                // The translation may wrap, so spaces are dropped from both sides; an added
                // ellipsis would still make them unequal.
                EXPECT_EQ(shown.remove(QLatin1Char(' ')), wanted.remove(QLatin1Char(' ')));
                EXPECT_TRUE(card.contains(translation));
                EXPECT_LE(translation.right(), made.translationAudio()->geometry().left());
                // The rows above end before the card begins.
                EXPECT_LE(made.anotherButton()->geometry().bottom(), card.top());
                EXPECT_LE(card.bottom(), made.contentRect().bottom());
                if (variant.quiz) {
                    // Under the quiz the cover hides the translation in the picture, so its frame
                    // is checked in place of the painted text.
                    EXPECT_EQ(made.cover()->geometry(), card);
                    EXPECT_FALSE(made.cover()->isHidden());
                } else {
                    EXPECT_TRUE(DeskTesting::hasDetail(image, translation));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextOffsets, WordOfDayPictures, ::testing::Values(0, 1, 2));

// The desktop's speech engine starts on the first press of a speaker button, not when tiles
// are built.
TEST(WordOfDayTile, BuildingTilesStartsNoSpeechEngine)
{
    {
        // There is no SpeakerScope in this test, since it is the real shared speaker that must
        // stay idle.
        WordOfDayConfig quiz;
        quiz.quizMode = true;
        const auto plain = tile(apple());
        const auto covered = tile(apple(WordLanguage::spanish), quiz);
        // Stopping for a tile that never spoke must not start the engine either, and leaving the
        // block extends the check to the tiles' destruction.
        Speaker::shared().stop(plain.get());
    }
    // Looks at everything below the application object, so an engine left there by an earlier test
    // in the same process would show as well. The other tests that build tiles therefore hold a
    // SpeakerScope.
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTextToSpeech*>().isEmpty());
}

namespace {

// The entries with the longest texts the decks hold: the most synonyms by length, and in each
// language the widest translation, under the longest eyebrow (the beginner level's).
std::vector<WordOfDaySnapshot> longestWords()
{
    std::vector<WordOfDaySnapshot> words;
    const auto& advanced = WordOfDayDeck::entries();
    const auto& beginner = WordOfDayDeck::beginnerEntries();
    const auto synonymLength = [](const WordOfDayEntry& e) {
        qsizetype n = 0;
        // The 5 stands for the separator, a dot with two spaces on either side. "fruit" and "pome"
        // count 5 + 5 + 4 + 5 = 19; an entry without synonyms counts 0.
        for (const QString& synonym : e.synonyms)
            n += synonym.size() + 5;
        return n;
    };
    for (const auto* deck : {&advanced, &beginner}) {
        const auto most = std::max_element(deck->begin(), deck->end(),
                                           [&](const WordOfDayEntry& a, const WordOfDayEntry& b) {
                                               return synonymLength(a) < synonymLength(b);
                                           });
        // The level is set to beginner even for entries of the advanced deck, to pair each long
        // text with the longest eyebrow. The decks must not be empty, as the iterator is followed
        // unchecked.
        words.push_back(fromDeck(*most, WordLanguage::german, WordLevel::beginner, 365, 365));
    }
    // The longest definition and the longest example of each deck.
    for (const auto member : {&WordOfDayEntry::definition, &WordOfDayEntry::example}) {
        // The pointer to member lets one comparison serve both texts, giving four snapshots here.
        // With two for the synonyms and six for the translations the list holds twelve, and an
        // entry may appear more than once.
        for (const auto* deck : {&advanced, &beginner}) {
            const auto most = std::max_element(
                deck->begin(), deck->end(), [&](const WordOfDayEntry& a, const WordOfDayEntry& b) {
                    return (a.*member).size() < (b.*member).size();
                });
            words.push_back(fromDeck(*most, WordLanguage::german, WordLevel::beginner, 365, 365));
        }
    }
    for (const WordLanguage language :
         {WordLanguage::german, WordLanguage::french, WordLanguage::spanish}) {
        for (const auto* deck : {&advanced, &beginner}) {
            const std::size_t i = widestTranslation(*deck, language);
            words.push_back(
                fromDeck((*deck)[i], language, WordLevel::beginner, qint64(i) + 1, 365));
        }
    }
    return words;
}

class WordOfDayWidths : public ::testing::TestWithParam<WidthCases::Case> {};

} // namespace

// The eyebrow, the synonyms and the translation's caption are drawn whole or, where they
// cannot be, left out whole: never cut with an ellipsis. The definition and the example are
// drawn whole, in smaller type at the narrowest, and above the button row.
TEST_P(WordOfDayWidths, LongestEntriesShowWholePieces)
{
    // Built once, on the first case, and shared by all later ones, so the decks are not searched
    // again for each width and text size.
    static const std::vector<WordOfDaySnapshot> words = longestWords();
    SpeakerScope speech;
    const auto [dark, offset, placement] = GetParam();
    const DeskTesting::Appearance look(dark, offset);
    for (const WordOfDaySnapshot& snapshot : words) {
        SCOPED_TRACE(snapshot.word.toStdString() + " / " + snapshot.translation.toStdString());
        WordOfDayTile made(snapshot, WordOfDayConfig{}, {}, {});
        const QImage image = DeskTesting::renderTile(&made, placement.width, dark);
        const auto shown = [](const WordLabel* label) { return label->shownLines().join(u' '); };
        const WordLabel* eyebrow = made.eyebrowLabel();
        // The tile may leave the eyebrow out where the pills need the room, so its text is checked
        // only when it shows.
        if (!eyebrow->isHidden()) {
            EXPECT_EQ(shown(eyebrow).toStdString(), eyebrow->text().text.toStdString());
            EXPECT_TRUE(eyebrow->text().text.startsWith(QStringLiteral("TODAY'S WORD")));
        }
        // Whole synonyms from the first, as many as fit.
        const WordLabel* synonyms = made.synonymsLabel();
        if (!synonyms->isHidden()) {
            const QString text = shown(synonyms);
            EXPECT_EQ(text.toStdString(), synonyms->text().text.toStdString());
            // The label holds the synonyms already fitted, so each part is held against the
            // snapshot at the same index. Of "fruit" and "pome", "fruit" alone passes and "pome"
            // alone fails.
            const QStringList parts = text.split(QStringLiteral("  \u00B7  "));
            // Guards the index below: more parts than synonyms would read past the end of the
            // list.
            ASSERT_LE(parts.size(), qsizetype(snapshot.synonyms.size()));
            for (qsizetype i = 0; i < parts.size(); ++i)
                EXPECT_EQ(parts[i].toStdString(), snapshot.synonyms[std::size_t(i)].toStdString());
        }
        for (const WordLabel* text : {made.definitionLabel(), made.exampleLabel()}) {
            EXPECT_EQ(shown(text).toStdString(), text->text().text.toStdString());
            // At most a point and a half smaller than its own size.
            const qreal own = text == made.definitionLabel() ? 12.5 : 11.5;
            EXPECT_GE(text->text().font.pointSizeF() + 0.01,
                      Typography::body(own - 1.5).pointSizeF());
        }
        EXPECT_LE(made.exampleLabel()->geometry().bottom(), made.anotherButton()->geometry().top());
        // The problems found in the header are joined into one text, so a failure prints them all
        // and an empty text means none.
        EXPECT_EQ(WidthCases::lines(WidthCases::headerProblems(made)), "");
        const WordLabel* caption = made.translationCaption();
        // Unlike the eyebrow and the synonyms, the caption has to show in every case, and with
        // some text in it.
        EXPECT_FALSE(caption->isHidden());
        EXPECT_EQ(shown(caption).toStdString(), caption->text().text.toStdString());
        EXPECT_FALSE(caption->text().text.isEmpty());
        // The loop variable refers into the list, so comparing addresses finds the first entry,
        // and each case saves one picture instead of one per entry.
        if (&snapshot == &words.front())
            image.save(TestOutput::path(QStringLiteral("words-png/word-longest-%1-o%2-%3.png")
                                            .arg(placement.width)
                                            .arg(offset)
                                            .arg(dark ? "dark" : "light")));
    }
}

INSTANTIATE_TEST_SUITE_P(BoardWidths, WordOfDayWidths, ::testing::ValuesIn(WidthCases::all()),
                         WidthCases::name);

/*
 * Fixes the content and order of the word decks and the way a date picks a word from them. Small
 * helpers reduce a deck to a list of headwords, of synonym counts or of runs of parts of speech,
 * which the tests compare with expected values written out here. Much is addressed by position, so
 * inserting, removing or moving a word upsets several tests at once, down to the one that walks
 * the deck by date. Positions in the expected tables count from 1, while direct indexing into a
 * deck counts from 0. Further tests check rules for single entries and quote chosen rows in full.
 */
#include "widgets/words/WordOfDayDeck.h"

#include "store/WidgetSettings.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Keeps the order and any repeats, which the comparisons of lists and the search for duplicates
// both rely on.
QStringList headwords(const std::vector<WordOfDayEntry>& deck)
{
    QStringList out;
    for (const auto& e : deck)
        out << e.word;
    return out;
}

// Decodes as UTF-8 and drops empty parts, so a doubled space where two pieces of a literal meet
// adds no empty word.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The 50 words that open the advanced deck. The order matters beyond the comparison of headwords:
// "petrichor" is at position 14 here, where the synonym counts expect two instead of three.
const char* const coreWords =
    "serendipity ephemeral resilient eloquent tenacious luminous tranquil jubilant meticulous "
    "solace aplomb candor reverie petrichor halcyon penumbra gossamer mellifluous sonorous lucid "
    "audacious gregarious pensive buoyant whimsical ebullient serene intricate nascent vivid "
    "reverent transient ubiquitous pragmatic taciturn zephyr solstice cadence mosaic compass "
    "sanctuary ember murmur linger savor unfurl kindle flourish meander ponder";
// 100 words, and the first stretch of the beginner deck. "egg" at position 23 is the row read by
// index 22 further down.
const char* const level101Words =
    "hello goodbye please sorry mother father sister brother family friend child woman man "
    "teacher student name water bread milk coffee tea apple egg cheese rice fish fruit breakfast "
    "lunch dinner food table chair house home school book pen phone car bus train day night "
    "morning evening today tomorrow yesterday week month year red blue green yellow black white "
    "big small good bad new old hot cold happy sad eat drink sleep live like love want need see "
    "hear speak read write walk run sit stand open close give take make say know think play "
    "work study buy help look listen";
// 110 words. The test of the day's word counts along this list: "street", "park" and "shop" are at
// positions 45, 46 and 47, and "drive" is at 80.
const char* const level102Words =
    "kitchen bathroom bedroom door window bed key lamp towel soap cup plate spoon fork knife "
    "bottle bag clock mirror garden shirt pants dress shoes coat hat socks jacket restaurant menu "
    "bill waiter soup salad sandwich chicken potato tomato onion sugar salt butter juice cake "
    "street park shop market bank hospital pharmacy station airport ticket map hotel room left "
    "right near far address hour minute weather sun rain snow wind cloud sunny cloudy spring "
    "summer autumn winter wash clean cook drive wear wait find lose start stop finish use ask "
    "answer learn teach meet call pay send bring understand remember forget always never often "
    "sometimes usually now here there again very";
// 110 words, which close the beginner deck. Words that could be noun or verb are placed by the
// sense their row gives: "promise" stands among the nouns, "visit" and "offer" among the verbs.
const char* const level103Words =
    "neighbor colleague guest stranger partner team group meeting party conversation story news "
    "message gift surprise problem idea plan question reason choice chance luck mistake rule "
    "truth secret promise advice opinion feeling mood agree disagree invite visit travel choose "
    "decide explain repeat practice check borrow lend spend save share suggest offer accept "
    "refuse allow prefer enjoy worry hope believe feel become leave arrive return happen seem "
    "mean notice realize wonder imagine discuss apologize welcome celebrate prepare improve "
    "continue change try hurry relax smile laugh polite rude careful ready tired hungry thirsty "
    "sick healthy safe dangerous important interesting boring possible sure together alone "
    "already still almost enough only too also quickly carefully";

// Parts of speech by runs: (last position, part of speech), positions from 1.
using Runs = std::vector<std::pair<int, const char*>>;

// Checks that the runs, taken one after the other, describe the deck from its first entry to its
// last.
void expectRuns(const std::vector<WordOfDayEntry>& deck, const Runs& runs)
{
    // Declared outside the loops so that each run goes on where the one before it ended. A last
    // position counted from 1 equals the index just past the run: {1, "noun"}, {9, "adjective"}
    // checks index 0 as a noun and indexes 1 to 8 as adjectives.
    std::size_t i = 0;
    for (const auto& [last, part] : runs)
        for (; i < std::size_t(last); ++i)
            EXPECT_EQ(deck.at(i).partOfSpeech, part) << deck.at(i).word.toStdString();
    // Fails when the deck has entries beyond the last run. Runs that reach past the deck are
    // stopped earlier, as at() throws.
    EXPECT_EQ(i, deck.size());
}

// One number per entry in deck order, so that a mismatch can be traced back to a position.
std::vector<int> synonymCounts(const std::vector<WordOfDayEntry>& deck)
{
    std::vector<int> out;
    for (const auto& e : deck)
        out.push_back(int(e.synonyms.size()));
    return out;
}

// Counts by position: every position `fallback` except those listed.
std::vector<int> counts(int size, int fallback, std::initializer_list<std::pair<int, int>> at)
{
    // Starts with the fallback everywhere and then overwrites the listed positions, which must lie
    // between 1 and size: counts(50, 3, {{14, 2}}) gives fifty threes but for a 2 at index 13.
    std::vector<int> out(std::size_t(size), fallback);
    for (const auto& [position, count] : at)
        out[std::size_t(position - 1)] = count;
    return out;
}

// Asks for the snapshot a widget set to this level would show on the date. The level goes into the
// configuration and also selects the deck, so the two always agree.
WordOfDaySnapshot chosen(WordLevel level, QDate date, qint64 offset = 0)
{
    // What is not set here keeps its default, the language of the translation among it; the last
    // test expects German from that.
    WordOfDayConfig config;
    config.level = level;
    config.wordOffset = offset;
    // A fixed hour in UTC makes the result independent of the clock and time zone of the machine
    // that runs the test.
    const QDateTime now(date, QTime(8, 0), QTimeZone::utc());
    return *WidgetSettings::wordOfDaySnapshot(WordOfDayDeck::deck(level), config, now);
}

} // namespace

TEST(WordOfDayDeck, ListsHoldTheirHeadwordsInOrder)
{
    // The advanced deck goes on with the extended words, so its first 50 are cut out for the
    // comparison.
    EXPECT_EQ(headwords(WordOfDayDeck::entries()).mid(0, 50), words(coreWords));
    EXPECT_EQ(headwords(WordOfDayDeck::level101Entries()), words(level101Words));
    EXPECT_EQ(headwords(WordOfDayDeck::level102Entries()), words(level102Words));
    EXPECT_EQ(headwords(WordOfDayDeck::level103Entries()), words(level103Words));
    // The beginner deck is the three levels end to end, in this order; 100 + 110 + 110 gives the
    // 320 below. Index 100 is therefore the first word of the second level, "kitchen".
    EXPECT_EQ(headwords(WordOfDayDeck::beginnerEntries()),
              words(level101Words) + words(level102Words) + words(level103Words));
    EXPECT_EQ(WordOfDayDeck::beginnerEntries().size(), 320u);
    // A number apart from the word list above, so a word dropped from both the deck and the
    // expected text would still be noticed.
    EXPECT_EQ(WordOfDayDeck::level101Entries().size(), 100u);
    // deck() is checked by headwords against the functions that return the lists directly. For the
    // advanced level that is the full deck, not the core words alone.
    EXPECT_EQ(headwords(WordOfDayDeck::deck(WordLevel::level102)), words(level102Words));
    EXPECT_EQ(headwords(WordOfDayDeck::deck(WordLevel::advanced)),
              headwords(WordOfDayDeck::entries()));
}

TEST(WordOfDayDeck, NoHeadwordTwiceWithinOrAcrossDecks)
{
    const QStringList beginner = headwords(WordOfDayDeck::beginnerEntries());
    const QStringList advanced = headwords(WordOfDayDeck::entries());
    // A set drops repeats, so a set as large as its list proves that no word stands twice in it.
    const QSet<QString> b(beginner.begin(), beginner.end());
    const QSet<QString> a(advanced.begin(), advanced.end());
    EXPECT_EQ(b.size(), beginner.size());
    EXPECT_EQ(a.size(), advanced.size());
    // With no word in both decks, a headword names one entry across all of them. The lookup by
    // word in EasilyConfusedWordsKeepTheirSense depends on that, since a second entry would
    // replace the first.
    EXPECT_FALSE(a.intersects(b));
}

TEST(WordOfDayDeck, EveryEntryIsComplete)
{
    // Slashes at both ends and at least one character between them, with no slash, space or Latin
    // g inside. The g sound must be written with the IPA letter ɡ, which is a different character
    // and passes.
    static const QRegularExpression ipa(QStringLiteral("^/[^/ g]+/$"));
    static const QRegularExpression headword(QStringLiteral("^[a-zé]{3,13}$"));
    // Both full decks are covered, so the core and extended words and the three beginner levels go
    // through the same checks.
    for (const auto& deck : {WordOfDayDeck::entries(), WordOfDayDeck::beginnerEntries()}) {
        for (const WordOfDayEntry& e : deck) {
            SCOPED_TRACE(e.word.toStdString());
            EXPECT_TRUE(headword.match(e.word).hasMatch());
            EXPECT_TRUE(ipa.match(e.phonetic).hasMatch()) << e.phonetic.toStdString();
            EXPECT_TRUE(e.definition.front().isUpper());
            EXPECT_TRUE(e.definition.endsWith(QLatin1Char('.')));
            // Checked in one direction: a verb must begin this way, while nothing is asked of the
            // other parts of speech.
            if (e.partOfSpeech == QLatin1String("verb")) {
                EXPECT_TRUE(e.definition.startsWith(QLatin1String("To ")));
            }
            EXPECT_FALSE(e.example.isEmpty());
            // None at all is allowed, as for "room" and "ticket"; the exact numbers are left to
            // SynonymCountsByPosition.
            EXPECT_LE(e.synonyms.size(), 3u);
            for (const QString& synonym : e.synonyms) {
                EXPECT_FALSE(synonym.trimmed().isEmpty());
                EXPECT_EQ(synonym, synonym.toLower());
            }
            // Takes the languages from the enumeration instead of naming them, so a language that
            // joins it fails here until the rows carry a translation for it.
            for (const WordLanguage language : json::allCases<WordLanguage>()) {
                const auto found = e.translations.find(language);
                // Fatal because the iterator is dereferenced next, which is not allowed for end().
                ASSERT_NE(found, e.translations.end());
                EXPECT_FALSE(found->second.trimmed().isEmpty());
                EXPECT_FALSE(found->second.contains(QChar(0x2019))); // plain apostrophes
            }
        }
    }
}

TEST(WordOfDayDeck, PartsOfSpeechRunAsListed)
{
    // Held in a local so that both iterators below come from the same vector.
    const auto advanced = WordOfDayDeck::entries();
    // Cut to the core words, as the extended ones follow the alphabet and mix their parts of
    // speech. Reading the runs: "solace" to "petrichor" are nouns at 10 to 14, "halcyon" is an
    // adjective at 15, and "penumbra" is a noun again at 16.
    expectRuns(std::vector<WordOfDayEntry>(advanced.begin(), advanced.begin() + 50),
               {{1, "noun"},
                {9, "adjective"},
                {14, "noun"},
                {15, "adjective"},
                {16, "noun"},
                {35, "adjective"},
                {42, "noun"},
                {50, "verb"}});
    // "today", "tomorrow" and "yesterday" are adverbs at 47 to 49, which splits the nouns into two
    // runs before the adjectives begin at 53.
    expectRuns(WordOfDayDeck::level101Entries(), {{4, "interjection"},
                                                  {46, "noun"},
                                                  {49, "adverb"},
                                                  {52, "noun"},
                                                  {68, "adjective"},
                                                  {100, "verb"}});
    // Nouns come in three runs: "left", "right", "near" and "far" part the first two at 58 to 61,
    // "sunny" and "cloudy" the last two at 71 and 72.
    expectRuns(WordOfDayDeck::level102Entries(), {{57, "noun"},
                                                  {61, "adjective"},
                                                  {70, "noun"},
                                                  {72, "adjective"},
                                                  {76, "noun"},
                                                  {100, "verb"},
                                                  {110, "adverb"}});
    expectRuns(WordOfDayDeck::level103Entries(),
               {{32, "noun"}, {83, "verb"}, {99, "adjective"}, {110, "adverb"}});
}

TEST(WordOfDayDeck, SynonymCountsByPosition)
{
    const auto& core = WordOfDayDeck::entries();
    // Three synonyms everywhere but for "petrichor", "penumbra" and "solstice", which have two.
    EXPECT_EQ(synonymCounts({core.begin(), core.begin() + 50}),
              counts(50, 3, {{14, 2}, {16, 2}, {37, 2}}));
    // Most numbers differ from row to row here, so the expectation starts from zero and the two
    // loops fill in the rows with two synonyms and with one. A position named in neither, such as
    // 57 for "room", must have none.
    std::vector<int> level102 = counts(110, 0, {});
    for (int p : {17, 31, 51, 60, 71, 72, 77, 78, 79, 80, 81,  82,  83,  85,  86,  87,  88, 89,
                  90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 101, 103, 104, 105, 106, 109, 110})
        level102[std::size_t(p - 1)] = 2;
    for (int p : {9, 11, 12, 15, 22, 24, 45, 47, 48, 61, 75, 84, 100, 102, 107, 108})
        level102[std::size_t(p - 1)] = 1;
    EXPECT_EQ(synonymCounts(WordOfDayDeck::level102Entries()), level102);
    // The eight exceptions have a single synonym, among them "neighbor" at position 1 and "borrow"
    // at 44.
    EXPECT_EQ(
        synonymCounts(WordOfDayDeck::level103Entries()),
        counts(110, 2, {{1, 1}, {3, 1}, {4, 1}, {14, 1}, {23, 1}, {44, 1}, {72, 1}, {90, 1}}));
    const auto l101 = synonymCounts(WordOfDayDeck::level101Entries());
    // Only the totals are fixed for this level. As 31 + 69 is 100, no row has none and no row has
    // three.
    EXPECT_EQ(std::count(l101.begin(), l101.end(), 1), 31);
    EXPECT_EQ(std::count(l101.begin(), l101.end(), 2), 69);
    // "egg" is the one row whose only synonym is its headword.
    EXPECT_EQ(WordOfDayDeck::level101Entries()[22].synonyms, std::vector<QString>{"egg"});
}

// Synonyms that stand under more than one row, and those that are headwords of their own list.
TEST(WordOfDayDeck, SharedSynonymsAndHeadwordSynonyms)
{
    // What one pass over a deck finds. The first member leaves out synonyms that stand under a
    // single row; the second counts occurrences, so a headword used as a synonym in two rows adds
    // two.
    struct Shared {
        std::map<QString, QStringList> shared; // synonym -> rows, those under two or more
        int headwordSynonyms = 0;
    };
    // Collects the rows of each synonym first and filters afterwards, as it is not known before
    // the end of the deck whether a synonym comes back.
    const auto survey = [](const std::vector<WordOfDayEntry>& deck) {
        Shared out;
        std::map<QString, QStringList> rows;
        // Headwords of the surveyed deck alone, so a synonym that is a headword of another level
        // is not counted.
        const QStringList heads = headwords(deck);
        for (const auto& e : deck) {
            for (const QString& synonym : e.synonyms) {
                // Rows are appended in deck order, and the expected lists must keep it: "sister"
                // at position 7 comes before "brother" at 8.
                rows[synonym] << e.word;
                out.headwordSynonyms += heads.contains(synonym) ? 1 : 0;
            }
        }
        for (const auto& [synonym, under] : rows)
            if (under.size() > 1)
                out.shared[synonym] = under;
        return out;
    };
    const Shared l101 = survey(WordOfDayDeck::level101Entries());
    // One of the nine is "egg", which stands as its own synonym.
    EXPECT_EQ(l101.headwordSynonyms, 9);
    // A single shared synonym is checked for this level, while the next one has its whole table
    // compared.
    EXPECT_EQ(l101.shared.at("sibling"), (QStringList{"sister", "brother"}));
    const Shared l103 = survey(WordOfDayDeck::level103Entries());
    EXPECT_EQ(l103.headwordSynonyms, 6); // group, plan, welcome, choose, enjoy, too
    const std::map<QString, QStringList> shared103{
        {"gathering", {"meeting", "party"}}, {"present", {"gift", "offer"}},
        {"propose", {"suggest", "offer"}},   {"set", {"group", "ready"}},
        {"tour", {"visit", "travel"}},       {"trust", {"hope", "believe"}}};
    // Comparing the whole map means that a synonym newly shared by two rows fails just as a lost
    // one does. Changing a synonym in one row can therefore touch this table.
    EXPECT_EQ(l103.shared, shared103);
}

// How examples end and how many definitions join two glosses.
TEST(WordOfDayDeck, ExampleEndingsAndTwoGlossDefinitions)
{
    // The order of the members is the order of the numbers in the expected values below. The
    // defaulted comparison is what EXPECT_EQ uses.
    struct Counts {
        int stops = 0, questions = 0, exclamations = 0, twoGlosses = 0;
        bool operator==(const Counts&) const = default;
    };
    const auto count = [](const std::vector<WordOfDayEntry>& deck) {
        Counts out;
        for (const auto& e : deck) {
            // The three endings exclude each other, so an example adds to one tally at most.
            out.stops += e.example.endsWith(u'.') ? 1 : 0;
            out.questions += e.example.endsWith(u'?') ? 1 : 0;
            out.exclamations += e.example.endsWith(u'!') ? 1 : 0;
            // Counts definitions with a semicolon, not semicolons. "Not polite; showing bad
            // manners." adds one.
            out.twoGlosses += e.definition.contains(u';') ? 1 : 0;
        }
        return out;
    };
    // 95 + 4 + 1 is 100 and, below, 96 + 13 + 1 is 110, the sizes of the two levels, so no example
    // ends in anything else. Turning one full stop into an exclamation mark changes two of the
    // numbers.
    EXPECT_EQ(count(WordOfDayDeck::level101Entries()), (Counts{95, 4, 1, 4}));
    EXPECT_EQ(count(WordOfDayDeck::level103Entries()), (Counts{96, 13, 1, 11}));
}

TEST(WordOfDayDeck, RowsGivenInFullAreExact)
{
    // A row written out column by column. The position is checked along with the text, since the
    // word found there must be the one named.
    struct Row {
        int position; // from 1
        const char* word;
        const char* phonetic;
        const char* partOfSpeech;
        const char* definition;
        const char* example;
        std::vector<QString> synonyms;
        const char* german;
        const char* french;
        const char* spanish;
    };
    const auto expectRows = [](const std::vector<WordOfDayEntry>& deck,
                               const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.word);
            // Position 28 reads index 27, "breakfast". at() throws for a position past the end
            // instead of reading beyond the deck.
            const WordOfDayEntry& e = deck.at(std::size_t(r.position - 1));
            EXPECT_EQ(e.word, QString::fromUtf8(r.word));
            EXPECT_EQ(e.phonetic, QString::fromUtf8(r.phonetic));
            EXPECT_EQ(e.partOfSpeech, QString::fromUtf8(r.partOfSpeech));
            EXPECT_EQ(e.definition, QString::fromUtf8(r.definition));
            EXPECT_EQ(e.example, QString::fromUtf8(r.example));
            EXPECT_EQ(e.synonyms, r.synonyms);
            EXPECT_EQ(e.translations.at(WordLanguage::german), QString::fromUtf8(r.german));
            EXPECT_EQ(e.translations.at(WordLanguage::french), QString::fromUtf8(r.french));
            EXPECT_EQ(e.translations.at(WordLanguage::spanish), QString::fromUtf8(r.spanish));
        }
    };
    expectRows(WordOfDayDeck::level101Entries(), {{2,
                                                   "goodbye",
                                                   "/ˌɡʊdˈbaɪ/",
                                                   "interjection",
                                                   "A word you say when you leave someone.",
                                                   "Goodbye! See you tomorrow.",
                                                   {"bye", "farewell"},
                                                   "auf Wiedersehen",
                                                   "au revoir",
                                                   "adiós"},
                                                  {28,
                                                   "breakfast",
                                                   "/ˈbrek.fəst/",
                                                   "noun",
                                                   "The first meal of the day.",
                                                   "I usually eat bread for breakfast.",
                                                   {"morning meal"},
                                                   "das Frühstück",
                                                   "le petit-déjeuner",
                                                   "el desayuno"},
                                                  {48,
                                                   "tomorrow",
                                                   "/təˈmɑːr.oʊ/",
                                                   "adverb",
                                                   "On the day after today.",
                                                   "See you tomorrow!",
                                                   {"the next day"},
                                                   "morgen",
                                                   "demain",
                                                   "mañana"},
                                                  {58,
                                                   "white",
                                                   "/waɪt/",
                                                   "adjective",
                                                   "The color of snow or milk.",
                                                   "The cat is white and gray.",
                                                   {"pale", "snowy"},
                                                   "weiß",
                                                   "blanc",
                                                   "blanco"},
                                                  {85,
                                                   "stand",
                                                   "/stænd/",
                                                   "verb",
                                                   "To be upright on your feet.",
                                                   "They stand by the window.",
                                                   {"be upright", "rise"},
                                                   "stehen",
                                                   "être debout",
                                                   "estar de pie"}});
    // The accents are part of what is compared: "déjà" or "unhöflich" stored with other code
    // points than here would fail.
    expectRows(WordOfDayDeck::level103Entries(),
               {{1,
                 "neighbor",
                 "/ˈneɪ.bər/",
                 "noun",
                 "A person who lives near you.",
                 "Our neighbor helps us in the garden.",
                 {"neighbour"},
                 "der Nachbar",
                 "le voisin",
                 "el vecino"},
                {10,
                 "conversation",
                 "/ˌkɑːn.vərˈseɪ.ʃən/",
                 "noun",
                 "A talk between two or more people.",
                 "We had a long conversation about travel.",
                 {"talk", "chat"},
                 "das Gespräch",
                 "la conversation",
                 "la conversación"},
                {33,
                 "agree",
                 "/əˈɡriː/",
                 "verb",
                 "To have the same opinion as someone.",
                 "I agree with you.",
                 {"concur", "share a view"},
                 "zustimmen",
                 "être d'accord",
                 "estar de acuerdo"},
                {44,
                 "borrow",
                 "/ˈbɑːr.oʊ/",
                 "verb",
                 "To take something from someone and give it back later.",
                 "Can I borrow your pen?",
                 {"take on loan"},
                 "sich leihen",
                 "emprunter",
                 "pedir prestado"},
                {85,
                 "rude",
                 "/ruːd/",
                 "adjective",
                 "Not polite; showing bad manners.",
                 "It is rude to interrupt.",
                 {"impolite", "discourteous"},
                 "unhöflich",
                 "impoli",
                 "grosero"},
                {102,
                 "already",
                 "/ɔːlˈred.i/",
                 "adverb",
                 "Before now; earlier than expected.",
                 "I have already finished my homework.",
                 {"by now", "before"},
                 "schon",
                 "déjà",
                 "ya"},
                {110,
                 "carefully",
                 "/ˈker.fə.li/",
                 "adverb",
                 "With attention to avoid mistakes.",
                 "Please drive carefully.",
                 {"cautiously", "closely"},
                 "vorsichtig",
                 "soigneusement",
                 "cuidadosamente"}});
    // From here on the numbers are indexes from 0: 97 is "understand" at position 98, 109 is
    // "very" and 103 is "sometimes".
    const auto& l102 = WordOfDayDeck::level102Entries();
    EXPECT_EQ(l102[97].phonetic, QStringLiteral("/ˌʌn.dərˈstænd/"));
    EXPECT_EQ(l102[109].example, "The soup is very hot.");
    EXPECT_EQ(l102[103].synonyms, (std::vector<QString>{"occasionally", "now and then"}));
    const auto& core = WordOfDayDeck::entries();
    EXPECT_EQ(core[0].example, QStringLiteral("By pure serendipity, she found the perfect café "
                                              "after taking a wrong turn."));
    // Index 38 is "mosaic", the 39th core word.
    EXPECT_EQ(core[38].translations.at(WordLanguage::french), QStringLiteral("la mosaïque"));
    // Nouns of the core list carry their articles in every language.
    static const QRegularExpression article(QStringLiteral("^(der |die |das |le |la |l'|el |la )"));
    // Stops after the core words, which run to index 49. The pattern wants a space after an
    // article except for "l'", which joins its noun directly.
    for (int i = 0; i < 50; ++i) {
        if (core[std::size_t(i)].partOfSpeech != QLatin1String("noun"))
            continue;
        for (const auto& [language, text] : core[std::size_t(i)].translations) {
            EXPECT_TRUE(article.match(text).hasMatch()) << text.toStdString();
        }
    }
}

// Words whose nearest translation or synonym is easily mistaken for a neighbour's: luck for
// the opportunity (French "chance" is both), contradicting for disagreeing, "encore" for
// "still", a desk for a table, a university student for a school's, a bedroom for any room, a
// travel ticket for one that lets you in too, a receipt for the bill, a romantic partner for a
// partner at work, an adverb for an adjective.
TEST(WordOfDayDeck, EasilyConfusedWordsKeepTheirSense)
{
    // What has to hold for one word, looked up by its text and not by position, so moving a row
    // within a deck does not disturb this test.
    struct Case {
        const char* word;
        std::vector<QString> synonyms;
        const char* german;
        const char* french;
        const char* spanish;
    };
    // An empty list of synonyms is an expectation too: "room", "ticket", "left" and "right" must
    // have none. The words come from both decks; "lucid" and "ethos" belong to the advanced one.
    const Case cases[] = {
        {"chance", {"opportunity", "opening"}, "die Gelegenheit", "la chance", "la oportunidad"},
        {"disagree",
         {"differ", "object"},
         "anderer Meinung sein",
         "ne pas être d'accord",
         "no estar de acuerdo"},
        {"still", {"yet", "even now"}, "noch", "toujours", "todavía"},
        {"table", {"board"}, "der Tisch", "la table", "la mesa"},
        {"book", {"volume"}, "das Buch", "le livre", "el libro"},
        {"happen", {"occur", "take place"}, "passieren", "se passer", "pasar"},
        {"ethos", {"spirit", "character", "values"}, "das Ethos", "l'éthos", "el ethos"},
        {"student", {"pupil", "learner"}, "der Schüler", "l'élève", "el alumno"},
        {"study", {"learn", "review"}, "lernen", "étudier", "estudiar"},
        {"know", {"be aware", "be sure"}, "wissen", "savoir", "saber"},
        {"room", {}, "das Zimmer", "la pièce", "la habitación"},
        {"ticket", {}, "das Ticket", "le billet", "el boleto"},
        {"bill", {"check", "tab"}, "die Rechnung", "l'addition", "la cuenta"},
        {"wait", {"await", "hold on"}, "warten", "attendre", "esperar"},
        {"partner", {"companion", "mate"}, "der Partner", "le partenaire", "el compañero"},
        {"lucid", {"clear", "coherent", "plain"}, "klar", "limpide", "lúcido"},
        // Adjectives, not the adverbs beside them; visiting someone takes its "à".
        {"left", {}, "linke", "gauche", "izquierdo"},
        {"right", {}, "rechte", "droit", "derecho"},
        {"enough", {"sufficiently", "adequately"}, "genug", "assez", "lo suficiente"},
        {"visit", {"call on", "tour"}, "besuchen", "rendre visite à", "visitar"},
    };
    // Holds both decks for the rest of the test, because the map below points into them.
    const auto decks = {WordOfDayDeck::entries(), WordOfDayDeck::beginnerEntries()};
    // The entries are pointed to and not copied. Both loops that fill the map go by reference; a
    // copy made in a loop would leave its pointers dangling.
    std::map<QString, const WordOfDayEntry*> byWord;
    for (const auto& deck : decks)
        for (const WordOfDayEntry& e : deck)
            byWord[e.word] = &e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto found = byWord.find(QString::fromUtf8(c.word));
        // Fatal, as the entry is dereferenced right after; a word missing from both decks ends the
        // test here.
        ASSERT_NE(found, byWord.end());
        const WordOfDayEntry& e = *found->second;
        EXPECT_EQ(e.synonyms, c.synonyms);
        EXPECT_EQ(e.translations.at(WordLanguage::german), QString::fromUtf8(c.german));
        EXPECT_EQ(e.translations.at(WordLanguage::french), QString::fromUtf8(c.french));
        EXPECT_EQ(e.translations.at(WordLanguage::spanish), QString::fromUtf8(c.spanish));
    }
    // No word is its own synonym, but for "egg", which has no other.
    for (const auto& [word, entry] : byWord)
        EXPECT_EQ(std::count(entry->synonyms.begin(), entry->synonyms.end(), word),
                  word == u"egg" ? 1 : 0)
            << word.toStdString();
}

TEST(WordOfDayDeck, TheDaysWordWalksTheDeck)
{
    // The day is the place of the word in its deck, counted from 1, and not the day of the year:
    // 31 December 2025 gives 80.
    struct Case {
        QDate date;
        qint64 offset;
        const char* word;
        qint64 day;
    };
    // The values fit an index of year + days since 1 January + offset, modulo 110. 2025 % 110 is
    // 45, position 46, "park"; 31 December gives 2389 % 110 = 79, "drive". 1 January 2026 gives
    // 46, the same as 2 January 2025, hence "shop" twice. An offset of 65 makes 2090 % 110 = 0 and
    // wraps to "kitchen".
    for (const Case& c :
         {Case{{2025, 1, 1}, 0, "park", 46}, Case{{2025, 1, 2}, 0, "shop", 47},
          Case{{2025, 12, 31}, 0, "drive", 80}, Case{{2026, 1, 1}, 0, "shop", 47},
          Case{{2025, 1, 1}, -1, "street", 45}, Case{{2025, 1, 1}, 65, "kitchen", 1}}) {
        const WordOfDaySnapshot s = chosen(WordLevel::level102, c.date, c.offset);
        EXPECT_EQ(s.word, c.word);
        EXPECT_EQ(s.dayNumber, c.day);
        EXPECT_EQ(s.totalWords, 110);
    }
    // The full advanced deck comes round to its first word in mid-June 2025, and the extended
    // list follows the core one.
    const WordOfDaySnapshot advanced = chosen(WordLevel::advanced, {2025, 6, 15});
    // 15 June is 164 + 1 = 165 days after 1 January, and 2025 + 165 = 2190 is six times 365, so
    // the index is 0.
    EXPECT_EQ(advanced.word, "serendipity");
    EXPECT_EQ(advanced.dayNumber, 1);
    EXPECT_EQ(advanced.totalWords, 365);
    // An offset of 50 from the first word passes over the core words and lands on the first
    // extended one. The day before, without an offset, gives 2189 % 365 = 364, the last entry of
    // the deck.
    EXPECT_EQ(chosen(WordLevel::advanced, {2025, 6, 15}, 50).word, "abundant");
    EXPECT_EQ(chosen(WordLevel::advanced, {2025, 6, 14}).word, "exuberant");
    const WordOfDaySnapshot beginner = chosen(WordLevel::beginner, {2025, 1, 1});
    EXPECT_EQ(beginner.totalWords, 320);
    // 2025 % 320 is 105. The first level fills indexes 0 to 99, so this is index 5 of the second,
    // "bed".
    EXPECT_EQ(beginner.word, WordOfDayDeck::beginnerEntries()[std::size_t((2025 % 320))].word);
    EXPECT_EQ(beginner.translation,
              WordOfDayDeck::beginnerEntries()[2025 % 320].translations.at(WordLanguage::german));
}

/*
 * Holds the extended word list to its exact text and to the conventions of its columns, both as
 * raw rows and as the entries the advanced deck makes of them. The tests read one deck, built on
 * first use, and take what follows its first 50 entries as the extended part. One test ties the
 * rows to their places in the deck, one compares four entries in full, and one runs patterns and
 * length limits over the 315 entries while tallying totals. The totals are exact, so an edit to
 * the word data can mean changing the numbers here too.
 */
#include "widgets/words/WordListRows.h"
#include "widgets/words/WordOfDayDeck.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

// Parted by single spaces because the test joins the rows the same way and compares the whole as
// one string. A piece without its closing space would fuse two words, such as "agile" and
// "alacrity".
const char* const extendedWords =
    "abundant accolade acquiesce acumen adamant adept adorn adrift affable affinity agile "
    "alacrity alcove allure aloof altruism amalgam ambiguous ambivalent amiable amicable "
    "amplify anachronism ancillary anecdote animosity anthology antipathy apathy apex apogee "
    "appraise apprehensive aptitude arbiter arcane archaic ardent arduous articulate "
    "ascendant ascertain aspire assiduous astute audacity augment auspicious austere "
    "authentic autonomy avalanche avarice avenge avid awry axiom baffle ballad balmy banal "
    "banter barren bastion beckon bedlam beguile belligerent benevolent benign berate bereft "
    "bespoke bewilder bibliophile bland blatant bleak blemish bliss blithe bluster bolster "
    "bonhomie boon bountiful brazen brevity bristle broach brusque bucolic buffoon buoyancy "
    "burgeon burnish buttress cacophony cajole calamity callous camaraderie canon capacious "
    "capricious captivate caricature carnage catalyst cathartic cavalier celerity censure "
    "charisma charlatan chasm chasten chide chronicle circuitous circumspect clairvoyant "
    "clamor clandestine clarity clemency cliché coalesce cogent cognitive coherent "
    "colloquial colossal comely commemorate commodious compelling complacent complicit "
    "composure concede conciliatory concise condone conducive confidant confluence congenial "
    "congruent conjecture connoisseur conscientious consensus conspicuous consternation "
    "constrain consummate contentious contrite conundrum convalesce convivial copious "
    "cordial corroborate covert covet credulous cryptic culinary culminate culpable "
    "cultivate cumulative cunning curate curtail cynical dabble dainty dauntless dearth "
    "debacle debonair decadent decorous deference deft defunct deleterious deliberate "
    "delineate demeanor demise denounce depict deplete deplore deprecate deride desolate "
    "destitute deter detrimental devout dexterous didactic diffident diffuse digress "
    "diligent diminish dire discern discord discourse discreet disparate dispassionate "
    "disperse dissent dissipate dissonance diverge divert divulge docile dogmatic domain "
    "dormant dour draconian dreary dubious duplicity duress dwell eccentric eclectic eclipse "
    "edifice edify effervescent efficacy effusive egalitarian egregious elated elegy elicit "
    "elixir elusive emancipate embark embellish embezzle emblem embody eminent emissary "
    "empathy emulate enamored enclave encomium encroach endemic endow enervate engender "
    "enhance enigma enmity ennui ensconce ensnare entail enthrall entice entreat entrench "
    "epicure epitome equanimity equitable equivocal eradicate erratic erudite eschew "
    "esoteric espouse esteem estrange ethereal ethos eulogy euphemism euphoria evanescent "
    "evasive exacerbate exalt exasperate excerpt exemplary exhilarate exonerate exorbitant "
    "expedient expedite expound expunge exquisite exuberant";

// Built once for the tests here, as a deck is built afresh for each use.
const std::vector<WordOfDayEntry>& deck()
{
    static const std::vector<WordOfDayEntry> built = WordOfDayDeck::entries();
    return built;
}

// The further words as the advanced deck holds them, after its 50 core words.
std::vector<WordOfDayEntry> extendedEntries()
{
    // The min keeps the start within a deck of fewer than 50 entries: with 40 it gives the end and
    // so an empty result, which the callers' size assertion reports. With 365 entries the last 315
    // are copied.
    return {deck().begin() + std::min<std::ptrdiff_t>(50, std::ptrdiff_t(deck().size())),
            deck().end()};
}

bool isComposed(const QString& text)
{
    // An e followed by U+0301 normalizes to the single letter é, differs from its source and fails
    // here. The length limits and the patterns with accented letters count on the single-letter
    // form.
    if (text.normalized(QString::NormalizationForm_C) != text)
        return false;
    // Normalizing leaves a mark in place where no ready-made letter exists, as with U+0329 under
    // an n, so marks are looked for separately. The IPA stress and length signs are modifier
    // letters, not marks, and pass.
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing;
    });
}

// The example shows the headword, inflected where the sentence needs it: a final e or y may
// give way to an ending (acquiesced, embodied).
bool showsHeadword(const QString& example, const QString& word)
{
    // At most one letter is dropped: "embody" becomes "embod", found in "embodied". An é is not an
    // e here, so "cliché" is looked for whole.
    QString stem = word;
    if (stem.endsWith(QLatin1Char('e')) || stem.endsWith(QLatin1Char('y')))
        stem.chop(1);
    return example.contains(stem, Qt::CaseInsensitive);
}

} // namespace

TEST(WordListExtended, FollowsTheCoreInTheAdvancedDeck)
{
    const auto rows = WordLists::extended();
    // Both sizes are asserted before the loop below indexes the deck: 50 core entries and 315 rows
    // make 365, so the highest index used is 50 + 314 = 364.
    ASSERT_EQ(rows.size(), 315u);
    ASSERT_EQ(deck().size(), 365u);
    QStringList words;
    for (const WordRow& row : rows)
        words << QString::fromUtf8(row.word);
    // One joined string checks spelling, order and count at once.
    EXPECT_EQ(words.join(QLatin1Char(' ')).toStdString(), extendedWords);
    // Strictly ascending order also rules out a headword standing twice. QString compares by code
    // unit, and the one accented word is placed by its plain letters: "clemency", "cliché",
    // "coalesce".
    for (qsizetype i = 1; i < words.size(); ++i)
        EXPECT_LT(words[i - 1], words[i]) << words[i].toStdString();
    // Row k must land at deck index 50 + k. Three separate columns are compared, so a conversion
    // that mixes them up shows here.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const WordOfDayEntry& entry = deck()[50 + k];
        EXPECT_EQ(entry.word, QString::fromUtf8(rows[k].word));
        EXPECT_EQ(entry.example, QString::fromUtf8(rows[k].example));
        EXPECT_EQ(entry.translations.at(WordLanguage::spanish), QString::fromUtf8(rows[k].spanish));
    }
    EXPECT_EQ(deck()[50].word, "abundant");
    EXPECT_EQ(deck()[364].word, "exuberant");
}

TEST(WordListExtended, QuotedEntriesAreExact)
{
    // The position counts from 0 within the extended part: 314 is deck index 364.
    struct Quoted {
        std::size_t position;
        WordOfDayEntry entry;
    };
    // Decodes the literals as UTF-8, since the IPA symbols and accents are not ASCII. All
    // arguments but the synonyms are const char*, so two swapped ones would still compile; the
    // order of the last three is German, French, Spanish.
    const auto entry = [](const char* word, const char* phonetic, const char* part,
                          const char* definition, const char* example,
                          std::vector<QString> synonyms, const char* german, const char* french,
                          const char* spanish) {
        return WordOfDayEntry{QString::fromUtf8(word),
                              QString::fromUtf8(phonetic),
                              QString::fromUtf8(part),
                              QString::fromUtf8(definition),
                              QString::fromUtf8(example),
                              std::move(synonyms),
                              {{WordLanguage::german, QString::fromUtf8(german)},
                               {WordLanguage::french, QString::fromUtf8(french)},
                               {WordLanguage::spanish, QString::fromUtf8(spanish)}}};
    };
    const Quoted quoted[] = {
        {0,
         entry("abundant", "/əˈbʌn.dənt/", "adjective", "Existing in large quantities; plentiful.",
               "The desert blooms after rain, when water is abundant.",
               {"plentiful", "ample", "copious"}, "reichlich", "abondant", "abundante")},
        {1,
         entry("accolade", "/ˈæk.ə.leɪd/", "noun", "An expression of praise or an award.",
               "The chef received a standing ovation and a prestigious accolade.",
               {"honor", "award", "tribute"}, "die Auszeichnung", "la distinction", "el galardón")},
        {2, entry("acquiesce", "/ˌæk.wiˈes/", "verb",
                  "To accept or agree reluctantly without protest.",
                  "He finally acquiesced to the new schedule.", {"agree", "comply", "consent"},
                  "sich fügen", "acquiescer", "consentir")},
        {314, entry("exuberant", "/ɪɡˈzuː.bər.ənt/", "adjective",
                    "Full of energy, excitement, and cheerfulness.",
                    "The exuberant puppy greeted everyone at the door.",
                    {"lively", "enthusiastic", "ebullient"}, "überschwänglich", "exubérant",
                    "exuberante")},
    };
    // Kept in a local because extendedEntries() returns a fresh copy, and the references taken in
    // the loop point into it.
    const std::vector<WordOfDayEntry> extended = extendedEntries();
    ASSERT_EQ(extended.size(), 315u);
    for (const Quoted& q : quoted) {
        const WordOfDayEntry& got = extended[q.position];
        SCOPED_TRACE(q.entry.word.toStdString());
        EXPECT_EQ(got.word, q.entry.word);
        EXPECT_EQ(got.phonetic, q.entry.phonetic);
        EXPECT_EQ(got.partOfSpeech, q.entry.partOfSpeech);
        EXPECT_EQ(got.definition, q.entry.definition);
        EXPECT_EQ(got.example, q.entry.example);
        EXPECT_EQ(got.synonyms, q.entry.synonyms);
        // Compares the whole table, so a language too many fails as well as one missing or wrong.
        EXPECT_EQ(got.translations, q.entry.translations);
    }
}

TEST(WordListExtended, EveryEntryFollowsTheColumnConventions)
{
    // Four to thirteen letters, starting with a to e as the list runs from "abundant" to
    // "exuberant"; "avid" and "conscientious" stand at the two limits.
    static const QRegularExpression headword(QStringLiteral("^[a-e][a-zé]{3,12}$"));
    // American IPA between slashes: the symbols in use, the two stress marks, the length mark
    // and the syllable dot; the g sound is the IPA letter, never the Latin one.
    static const QRegularExpression phonetic(
        QStringLiteral("^/[abdefhijklmnoprstuvwzæðŋɑɔəɜɡɪʃʊʌʒθˈˌː.]{3,18}/$"));
    // The quotes at the two ends are optional independently of each other, so an unclosed one
    // passes this pattern; the even count of quotes asked for below catches it.
    static const QRegularExpression example(QStringLiteral("^\"?[A-Z].*\\.\"?$"));
    static const QRegularExpression germanNoun(QStringLiteral("^(der|die|das) \\p{Lu}"));
    static const QRegularExpression frenchNoun(QStringLiteral("^(le |la |l')"));
    static const QRegularExpression spanishNoun(QStringLiteral("^(el |la |las )"));
    // "le" and "la" shorten to "l'" before a vowel (an h may go either way).
    static const QRegularExpression unelided(QStringLiteral("^(le|la) [aeiouàâéèêëîïôûœ]"));
    // Works with the pattern above: "le éthos" is caught by that one and "l'distinction" by this
    // one, though both pass frenchNoun.
    static const QRegularExpression elided(QStringLiteral("^l'[aeiouhàâéèêëîïôûœ]"));

    std::map<QString, int> parts;
    int primaryStress = 0;
    int secondaryStress = 0;
    int quotedExamples = 0;
    qsizetype longestDefinition = 0;
    qsizetype longestExample = 0;
    qsizetype longestTranslation = 0;
    const std::vector<WordOfDayEntry> extended = extendedEntries();
    ASSERT_EQ(extended.size(), 315u);
    for (const WordOfDayEntry& e : extended) {
        SCOPED_TRACE(e.word.toStdString());
        // Gathers the strings of the entry, the synonyms and translations joining later, so that
        // the character checks at the end run over all eleven.
        QStringList texts{e.word, e.phonetic, e.partOfSpeech, e.definition, e.example};

        EXPECT_TRUE(headword.match(e.word).hasMatch());

        EXPECT_TRUE(phonetic.match(e.phonetic).hasMatch()) << e.phonetic.toStdString();
        // U+02C8 is the primary stress mark, U+02CC the secondary one. The tallies count entries
        // that hold a mark, not marks.
        EXPECT_LE(e.phonetic.count(QChar(0x02C8)), 1);
        primaryStress += e.phonetic.contains(QChar(0x02C8)) ? 1 : 0;
        secondaryStress += e.phonetic.contains(QChar(0x02CC)) ? 1 : 0;

        ++parts[e.partOfSpeech];
        const bool noun = e.partOfSpeech == QLatin1String("noun");
        const bool verb = e.partOfSpeech == QLatin1String("verb");

        // Sizes are in UTF-16 units. The upper limits here, for examples and for translations
        // equal the longest lengths expected after the loop, so they are reached and not merely
        // kept.
        EXPECT_GE(e.definition.size(), 16);
        EXPECT_LE(e.definition.size(), 83);
        EXPECT_TRUE(e.definition.front().isUpper());
        EXPECT_TRUE(e.definition.endsWith(QLatin1Char('.')));
        // Holds in both directions: a verb's definition starts with "To ", and that of another
        // part of speech must not.
        EXPECT_EQ(e.definition.startsWith(QLatin1String("To ")), verb)
            << e.definition.toStdString();
        longestDefinition = std::max(longestDefinition, e.definition.size());

        EXPECT_GE(e.example.size(), 33);
        EXPECT_LE(e.example.size(), 73);
        EXPECT_TRUE(example.match(e.example).hasMatch()) << e.example.toStdString();
        EXPECT_TRUE(showsHeadword(e.example, e.word)) << e.example.toStdString();
        EXPECT_EQ(e.example.count(QLatin1Char('"')) % 2, 0);
        quotedExamples += e.example.contains(QLatin1Char('"')) ? 1 : 0;
        longestExample = std::max(longestExample, e.example.size());

        ASSERT_EQ(e.synonyms.size(), 3u);
        for (const QString& synonym : e.synonyms) {
            EXPECT_FALSE(synonym.isEmpty());
            EXPECT_EQ(synonym, synonym.trimmed());
            EXPECT_EQ(synonym, synonym.toLower());
            EXPECT_NE(synonym, e.word);
            EXPECT_EQ(std::count(e.synonyms.begin(), e.synonyms.end(), synonym), 1);
            texts << synonym;
        }

        ASSERT_EQ(e.translations.size(), 3u);
        const QString& german = e.translations.at(WordLanguage::german);
        const QString& french = e.translations.at(WordLanguage::french);
        const QString& spanish = e.translations.at(WordLanguage::spanish);
        for (const QString& text : {german, french, spanish}) {
            EXPECT_FALSE(text.isEmpty());
            EXPECT_LE(text.size(), 24) << text.toStdString();
            longestTranslation = std::max(longestTranslation, text.size());
            texts << text;
        }
        EXPECT_EQ(french, french.toLower());
        EXPECT_EQ(spanish, spanish.toLower());
        // Article and capital must be there for a noun and must be absent otherwise: "die
        // Auszeichnung" matches, "sich fügen" does not.
        EXPECT_EQ(germanNoun.match(german).hasMatch(), noun) << german.toStdString();
        if (!noun) {
            EXPECT_TRUE(german.front().isLower()) << german.toStdString();
        } else {
            EXPECT_TRUE(frenchNoun.match(french).hasMatch()) << french.toStdString();
            EXPECT_TRUE(spanishNoun.match(spanish).hasMatch()) << spanish.toStdString();
        }
        EXPECT_FALSE(unelided.match(french).hasMatch()) << french.toStdString();
        if (french.startsWith(QLatin1String("l'"))) {
            EXPECT_TRUE(elided.match(french).hasMatch()) << french.toStdString();
        }

        for (const QString& text : texts) {
            EXPECT_TRUE(isComposed(text)) << text.toStdString();
            // The checks above look for plain quotes: an "l'" written with U+2019 would not match
            // frenchNoun, and curly double quotes would escape the count.
            for (const QChar typographic :
                 {QChar(0x2018), QChar(0x2019), QChar(0x201C), QChar(0x201D)})
                EXPECT_FALSE(text.contains(typographic)) << text.toStdString();
        }
    }
    // 134 + 94 + 87 makes the 315 entries. Comparing the whole map turns a misspelt part of speech
    // into an extra key.
    EXPECT_EQ(parts, (std::map<QString, int>{{"adjective", 134}, {"noun", 94}, {"verb", 87}}));
    // Words of one syllable carry no stress mark.
    EXPECT_EQ(primaryStress, 302);
    EXPECT_EQ(secondaryStress, 20);
    EXPECT_EQ(quotedExamples, 3);
    EXPECT_EQ(longestDefinition, 83);
    EXPECT_EQ(longestExample, 73);
    EXPECT_EQ(longestTranslation, 24);
}

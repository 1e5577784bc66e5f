/*
 * Turns the compiled word rows into the entries the widget works with. The public functions differ
 * only in which lists they hand to one shared helper, and deck picks among them by level. Nothing
 * is kept between calls, so a caller owns the vector it gets and may change it freely.
 */
#include "WordOfDayDeck.h"

#include "WordListRows.h"

namespace {

// Joins the lists in the order given, so an entry's index depends on the lengths of the lists
// before it: with 100 rows in the first list, the second list's first row lands at index 100.
std::vector<WordOfDayEntry> build(std::initializer_list<std::span<const WordRow>> lists)
{
    std::vector<WordOfDayEntry> out;
    std::size_t count = 0;
    for (const auto& rows : lists)
        count += rows.size();
    out.reserve(count);
    for (const auto& rows : lists)
        for (const WordRow& row : rows) {
            WordOfDayEntry entry;
            entry.word = QString::fromUtf8(row.word);
            entry.phonetic = QString::fromUtf8(row.phonetic);
            entry.partOfSpeech = QString::fromUtf8(row.partOfSpeech);
            entry.definition = QString::fromUtf8(row.definition);
            entry.example = QString::fromUtf8(row.example);
            const QString synonyms = QString::fromUtf8(row.synonyms);
            // "big|large" gives two synonyms. Skipping empty parts makes an empty text give none;
            // otherwise it would give one empty synonym, and the tile would take the word as
            // having some.
            for (const QString& synonym : synonyms.split(QLatin1Char('|'), Qt::SkipEmptyParts))
                entry.synonyms.push_back(synonym);
            entry.translations[WordLanguage::german] = QString::fromUtf8(row.german);
            entry.translations[WordLanguage::french] = QString::fromUtf8(row.french);
            entry.translations[WordLanguage::spanish] = QString::fromUtf8(row.spanish);
            out.push_back(std::move(entry));
        }
    return out;
}

} // namespace

std::vector<WordOfDayEntry> WordOfDayDeck::entries()
{
    return build({WordLists::core(), WordLists::extended()});
}

std::vector<WordOfDayEntry> WordOfDayDeck::level101Entries()
{
    return build({WordLists::level101()});
}

std::vector<WordOfDayEntry> WordOfDayDeck::level102Entries()
{
    return build({WordLists::level102()});
}

std::vector<WordOfDayEntry> WordOfDayDeck::level103Entries()
{
    return build({WordLists::level103()});
}

std::vector<WordOfDayEntry> WordOfDayDeck::beginnerEntries()
{
    return build({WordLists::level101(), WordLists::level102(), WordLists::level103()});
}

std::vector<WordOfDayEntry> WordOfDayDeck::deck(WordLevel level)
{
    switch (level) {
    case WordLevel::beginner:
        return beginnerEntries();
    case WordLevel::level101:
        return level101Entries();
    case WordLevel::level102:
        return level102Entries();
    case WordLevel::level103:
        return level103Entries();
    // Leaves the switch for the return below, which also catches a value outside the enum.
    case WordLevel::advanced:
        break;
    }
    return entries();
}

#pragma once

#include "model/WordOfDayTypes.h"
#include "store/WidgetSettings.h"

#include <vector>

// One word of a deck with everything the widget shows about it.
using WordOfDayEntry = WidgetSettings::WordEntry;

// The fixed word lists of the word of the day, and the deck each level draws from. A deck is
// built from the compiled lists for each use and let go after it: a day's word takes one entry,
// and kept decks would hold a third of a megabyte for as long as the board runs.
class WordOfDayDeck {
public:
    WordOfDayDeck() = delete;

    // The advanced deck: the core list followed by the further advanced words.
    static std::vector<WordOfDayEntry> entries();
    static std::vector<WordOfDayEntry> level101Entries();
    static std::vector<WordOfDayEntry> level102Entries();
    static std::vector<WordOfDayEntry> level103Entries();
    // The three beginner lists joined: level 101, then 102, then 103.
    static std::vector<WordOfDayEntry> beginnerEntries();

    // The deck of a level.
    static std::vector<WordOfDayEntry> deck(WordLevel level);
};

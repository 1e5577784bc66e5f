#pragma once

#include "model/WordOfDayTypes.h"
#include "store/WidgetSettings.h"

#include <vector>

// One word of a deck with everything the widget shows about it.
using WordOfDayEntry = WidgetSettings::WordEntry;

// The fixed word lists of the word of the day, and the deck each level draws from. Every
// list is built once on first use (safely against concurrent first use) and shared read-only
// afterwards.
class WordOfDayDeck {
public:
    WordOfDayDeck() = delete;

    // The advanced deck: the core list followed by the further advanced words.
    static const std::vector<WordOfDayEntry>& entries();
    static const std::vector<WordOfDayEntry>& level101Entries();
    static const std::vector<WordOfDayEntry>& level102Entries();
    static const std::vector<WordOfDayEntry>& level103Entries();
    // The three beginner lists joined: level 101, then 102, then 103.
    static const std::vector<WordOfDayEntry>& beginnerEntries();

    // The deck of a level.
    static const std::vector<WordOfDayEntry>& deck(WordLevel level);
};

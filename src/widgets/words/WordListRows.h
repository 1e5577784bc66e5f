#pragma once

#include <span>

// A word list as compiled into the program: UTF-8 texts, the synonyms separated by "|" (an
// empty text for none).
struct WordRow {
    const char* word;
    const char* phonetic;
    const char* partOfSpeech;
    const char* definition;
    const char* example;
    const char* synonyms;
    const char* german;
    const char* french;
    const char* spanish;
};

namespace WordLists {
std::span<const WordRow> core();     // the first 50 words of the advanced deck
std::span<const WordRow> extended(); // the further advanced words
std::span<const WordRow> level101();
std::span<const WordRow> level102();
std::span<const WordRow> level103();
} // namespace WordLists

#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The language the word-of-the-day widget translates into.
enum class WordLanguage { german, french, spanish };
VANTOBEL_JSON_ENUM(WordLanguage, german, french, spanish)

// The deck a word is taken from: the beginner deck is the three beginner lists joined.
enum class WordLevel { beginner, level101, level102, level103, advanced };
VANTOBEL_JSON_ENUM(WordLevel, beginner, level101, level102, level103, advanced)

// The number of words in the deck of a level.
qint64 wordDeckSize(WordLevel level);

// The settings of one word-of-the-day widget. Every key may be missing; all six are written.
struct WordOfDayConfig {
    WordLanguage language = WordLanguage::german;
    WordLevel level = WordLevel::beginner;
    bool quizMode = false;
    bool showsExample = true;
    bool showsSynonyms = true;
    qint64 wordOffset = 0; // any integer; effectiveWordOffset reduces it into the deck

    // wordOffset reduced into 0 ... n - 1 for the deck of level (unchanged for an empty deck).
    qint64 effectiveWordOffset() const { return effectiveWordOffset(wordDeckSize(level)); }
    // The same for a deck of n words.
    qint64 effectiveWordOffset(qint64 n) const;

    template <class V> void codec(V& v)
    {
        v.field("language", language, json::Default);
        v.field("level", level, json::Default);
        v.field("quizMode", quizMode, json::Default);
        v.field("showsExample", showsExample, json::Default);
        v.field("showsSynonyms", showsSynonyms, json::Default);
        v.field("wordOffset", wordOffset, json::Default);
    }
    bool operator==(const WordOfDayConfig&) const = default;
};

// The word one widget shows. Every key but "level" is required.
struct WordOfDaySnapshot {
    QString word;
    QString phonetic;
    QString partOfSpeech;
    QString definition;
    QString example;
    std::vector<QString> synonyms;
    QString translation; // "—" when the deck has none for language
    WordLanguage language = WordLanguage::german;
    qint64 dayNumber = 0;  // 1-based position in the deck
    qint64 totalWords = 0; // size of the deck
    QDateTime date;        // the moment the word was chosen
    QDateTime updated;
    std::optional<WordLevel> level;

    template <class V> void codec(V& v)
    {
        v.field("word", word);
        v.field("phonetic", phonetic);
        v.field("partOfSpeech", partOfSpeech);
        v.field("definition", definition);
        v.field("example", example);
        v.field("synonyms", synonyms);
        v.field("translation", translation);
        v.field("language", language);
        v.field("dayNumber", dayNumber);
        v.field("totalWords", totalWords);
        v.field("date", date);
        v.field("updated", updated);
        v.field("level", level);
    }
};

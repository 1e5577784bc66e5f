#include "WordOfDayTypes.h"

qint64 wordDeckSize(WordLevel level)
{
    // The sizes of the word decks: 100, 110 and 110 words in the three beginner lists, which
    // joined make the beginner deck, and 365 in the full deck.
    switch (level) {
    case WordLevel::beginner:
        return 320;
    case WordLevel::level101:
        return 100;
    case WordLevel::level102:
    case WordLevel::level103:
        return 110;
    case WordLevel::advanced:
        return 365;
    }
    return 0;
}

qint64 WordOfDayConfig::effectiveWordOffset(qint64 n) const
{
    if (n <= 0)
        return wordOffset;
    // % keeps the dividend's sign, so a negative offset counts back from the deck's end.
    return (wordOffset % n + n) % n;
}

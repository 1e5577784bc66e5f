#include "WordOfDayTypes.h"

qint64 wordDeckSize(WordLevel)
{
    // Answers the count of the level's deck once the word decks are compiled in.
    return 0;
}

qint64 WordOfDayConfig::effectiveWordOffset(qint64 n) const
{
    if (n <= 0)
        return wordOffset;
    // % keeps the dividend's sign, so a negative offset counts back from the deck's end.
    return (wordOffset % n + n) % n;
}

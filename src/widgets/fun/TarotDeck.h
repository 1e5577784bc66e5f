#pragma once

#include "model/TarotTypes.h"

#include <vector>

// The 78 cards in their fixed order: the 22 major arcana (ids 0 ... 21), then wands, cups,
// swords and pentacles, ace to king. The daily draw indexes it by position.
class TarotDeck {
public:
    TarotDeck() = delete;
    static const std::vector<TarotCard>& cards();
};

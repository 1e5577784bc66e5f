/*
 * Builds the deck once, on first use, and hands out the same constant list from then on. Ids are
 * positions, and TarotService::daily() picks by position, so reordering or inserting cards changes
 * which card a given day draws.
 */
#include "TarotDeck.h"

#include <array>

const std::vector<TarotCard>& TarotDeck::cards()
{
    static const std::vector<TarotCard> deck = [] {
        static constexpr std::array<const char*, 22> majors{
            "The Fool",         "The Magician", "The High Priestess", "The Empress", "The Emperor",
            "The Hierophant",   "The Lovers",   "The Chariot",        "Strength",    "The Hermit",
            "Wheel of Fortune", "Justice",      "The Hanged Man",     "Death",       "Temperance",
            "The Devil",        "The Tower",    "The Star",           "The Moon",    "The Sun",
            "Judgement",        "The World"};
        static constexpr std::array<const char*, 4> suits{"wands", "cups", "swords", "pentacles"};
        static constexpr std::array<const char*, 14> ranks{
            "ace",   "two",  "three", "four", "five",   "six",   "seven",
            "eight", "nine", "ten",   "page", "knight", "queen", "king"};
        const auto capitalised = [](const QString& word) {
            return word.left(1).toUpper() + word.mid(1);
        };
        std::vector<TarotCard> out;
        out.reserve(78);
        // A major has no suit, and its rank is its number as text: "Death" gets id 13 and rank
        // "13".
        for (std::size_t i = 0; i < majors.size(); ++i)
            out.push_back({qint64(i), QString::fromUtf8(majors[i]), QStringLiteral("major"),
                           std::nullopt, QString::number(i)});
        for (const char* suit : suits) {
            for (const char* rank : ranks) {
                const QString s = QString::fromUtf8(suit);
                const QString r = QString::fromUtf8(rank);
                // The size before the push is the new card's position, so ids continue from 22.
                // The queen of cups gets 22 + 14 + 12 = 48. Suit and rank stay in lower case
                // because TarotService looks them up in that form.
                out.push_back({qint64(out.size()),
                               capitalised(r) + QStringLiteral(" of ") + capitalised(s),
                               QStringLiteral("minor"), s, r});
            }
        }
        return out;
    }();
    return deck;
}

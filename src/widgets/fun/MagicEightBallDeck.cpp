/*
 * Holds the fixed deck of answers and draws one at random, leaving out a given text so that a
 * caller can avoid repeats.
 */
#include "MagicEightBallDeck.h"

#include <vector>

const std::array<MagicEightBallAnswer, 20>& MagicEightBallDeck::answers()
{
    using T = MagicEightBallTone;
    // Built once, on the first call. The array then lives until the program ends, so references
    // and pointers into it stay valid.
    static const std::array<MagicEightBallAnswer, 20> deck{{
        {QStringLiteral("It is certain."), T::yes},
        {QStringLiteral("It is decidedly so."), T::yes},
        {QStringLiteral("Without a doubt."), T::yes},
        {QStringLiteral("Yes \u2014 definitely."), T::yes},
        {QStringLiteral("You may rely on it."), T::yes},
        {QStringLiteral("As I see it, yes."), T::yes},
        {QStringLiteral("Most likely."), T::yes},
        {QStringLiteral("Outlook good."), T::yes},
        {QStringLiteral("Yes."), T::yes},
        {QStringLiteral("Signs point to yes."), T::yes},
        {QStringLiteral("Reply hazy, try again."), T::maybe},
        {QStringLiteral("Ask again later."), T::maybe},
        {QStringLiteral("Better not tell you now."), T::maybe},
        {QStringLiteral("Cannot predict now."), T::maybe},
        {QStringLiteral("Concentrate and ask again."), T::maybe},
        {QStringLiteral("Don't count on it."), T::no},
        {QStringLiteral("My reply is no."), T::no},
        {QStringLiteral("My sources say no."), T::no},
        {QStringLiteral("Outlook not so good."), T::no},
        {QStringLiteral("Very doubtful."), T::no},
    }};
    return deck;
}

MagicEightBallAnswer MagicEightBallDeck::random(const std::optional<QString>& excluding,
                                                QRandomGenerator& generator)
{
    // Collects pointers rather than copies. Answers are excluded by text, not by tone: leaving out
    // "Yes." keeps 19 candidates, among them the other nine yes answers.
    std::vector<const MagicEightBallAnswer*> candidates;
    for (const MagicEightBallAnswer& answer : answers())
        if (!excluding || answer.text != *excluding)
            candidates.push_back(&answer);
    // Falls back to the full deck, so the draw below has at least one candidate to index.
    if (candidates.empty())
        for (const MagicEightBallAnswer& answer : answers())
            candidates.push_back(&answer);
    // bounded(19) yields 0 to 18, so the index stays inside the list.
    return *candidates[std::size_t(generator.bounded(quint32(candidates.size())))];
}

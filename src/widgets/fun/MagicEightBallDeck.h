#pragma once

#include <QRandomGenerator>
#include <QString>

#include <array>
#include <optional>

// The leaning of an answer, which colours the ball's glow at the reveal.
enum class MagicEightBallTone { yes, maybe, no };

struct MagicEightBallAnswer {
    QString text;
    MagicEightBallTone tone = MagicEightBallTone::yes;
    bool operator==(const MagicEightBallAnswer&) const = default;
};

// The twenty classic answers: ten yes, five maybe, five no.
class MagicEightBallDeck {
public:
    MagicEightBallDeck() = delete;

    static const std::array<MagicEightBallAnswer, 20>& answers();
    // Uniformly among the answers whose text differs from `excluding` (all of them when it is
    // empty or matches every answer).
    static MagicEightBallAnswer random(const std::optional<QString>& excluding,
                                       QRandomGenerator& generator);
};

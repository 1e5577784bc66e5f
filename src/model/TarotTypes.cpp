#include "TarotTypes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// A whole number in decimal with an optional sign and nothing else; anything else is 0.
qint64 parseRank(const QString& text)
{
    bool ok = false;
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')))
        start = 1;
    if (start == text.size())
        return 0;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return 0;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QString TarotCard::roman(qint64 number)
{
    static constexpr std::array<std::pair<qint64, const char*>, 5> pairs{{
        {10, "X"},
        {9, "IX"},
        {5, "V"},
        {4, "IV"},
        {1, "I"},
    }};
    // Only X repeats without bound; a corrupt stored rank must not make a text of exabytes.
    constexpr qint64 longest = 10000;
    number = std::min(number, longest);
    QString out;
    for (const auto& [value, numeral] : pairs) {
        while (number >= value) {
            out += QLatin1String(numeral);
            number -= value;
        }
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

QString TarotCard::rankTitle() const
{
    if (arcana == QLatin1String("major"))
        return roman(parseRank(rank));
    if (rank.isEmpty())
        return rank;
    return rank.left(1).toUpper() + rank.mid(1);
}

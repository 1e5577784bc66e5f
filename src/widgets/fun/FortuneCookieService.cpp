/*
 * Turns a date and an offset into one entry of a fixed deck and a set of lucky numbers. snapshot
 * works out the deck index, takes the entry there, and passes the index and the day of the year
 * through seed into luckyNumbers. Nothing on this path keeps mutable state, so equal arguments
 * give equal results. The order of the deck and the constants of the generator are part of that
 * result: changing them changes what a given date shows.
 */
#include "FortuneCookieService.h"

#include <algorithm>
#include <bitset>

const std::array<FortuneDeck::Entry, FortuneDeck::size>& FortuneDeck::entries()
{
    // The outer braces are for std::array and the inner ones for the array it wraps. A list
    // shorter than size would still compile and leave null pointers at its end, so the two have to
    // change together. Being static, the table outlives the references handed out.
    static constexpr std::array<Entry, size> deck{{
        {"A small kindness you offer today will return in a form you do not expect.", "Kindness"},
        {"The door you keep walking past is the one that is already unlocked.", "Opportunity"},
        {"Slow progress is still progress. Keep the promise you made to yourself.", "Perseverance"},
        {"Say the thing you have been rehearsing in your head. The room is ready.", "Courage"},
        {"A familiar path will show you something new if you look up.", "Perspective"},
        {"The best ideas arrive while you are doing something else. Leave room for them.",
         "Creativity"},
        {"Someone is quietly rooting for you. Let that be enough today.", "Friendship"},
        {"Your next good decision will feel lighter than you expect.", "Wisdom"},
        {"Luck is already moving; meet it halfway.", "Luck"},
        {"You do not need a grand plan to take the next honest step.", "Perseverance"},
        {"A conversation you postpone will become easier the moment it begins.", "Courage"},
        {"What you practice in private will surprise you in public.", "Patience"},
        {"Trade one hour of worry for one hour of making.", "Creativity"},
        {"The answer you need is hiding inside a question you have not asked.", "Wisdom"},
        {"A generous interpretation of someone today will cost you nothing and change "
         "everything.",
         "Kindness"},
        {"Your energy is a budget. Spend it where it compounds.", "Perspective"},
        {"An old friend is thinking of you. Reach first.", "Friendship"},
        {"The thing you call a detour may be the route.", "Adventure"},
        {"Rest is not a reward for finishing. It is part of the work.", "Patience"},
        {"A number, a name, or a coincidence will nudge you in the right direction.", "Luck"},
        {"You are closer to the beginning than you think, and that is good news.", "Perspective"},
        {"Make the first draft badly. It will teach you what you actually mean.", "Creativity"},
        {"The next person who asks for help may be handing you a gift.", "Kindness"},
        {"A boundary set with warmth will hold better than one set with anger.", "Wisdom"},
        {"Keep the appointment with your future self.", "Perseverance"},
        {"The room you are afraid to enter has better light than you imagine.", "Courage"},
        {"One good question is worth a hundred quick answers.", "Wisdom"},
        {"Let the day be ordinary. Ordinary days are where most luck lands.", "Joy"},
        {"A skill you almost gave up on is about to become useful.", "Perseverance"},
        {"You will find something you were not looking for, precisely because you stopped "
         "looking.",
         "Luck"},
        {"Choose the friend who makes you feel more like yourself.", "Friendship"},
        {"The story you tell about today will be funnier next year. Start collecting the "
         "details.",
         "Perspective"},
        {"A little silliness will clear more tension than a serious conversation.", "Joy"},
        {"Your patience is not invisible. It is building something.", "Patience"},
        {"Walk fifteen minutes farther than usual. Something will be different.", "Adventure"},
        {"The idea that keeps returning is asking for a small experiment, not a big leap.",
         "Creativity"},
        {"Ask for what you need in one clear sentence.", "Courage"},
        {"A good night's sleep is a strategy.", "Wisdom"},
        {"The person you have been meaning to thank would love to hear it today.", "Kindness"},
        {"You are allowed to change your mind and keep your integrity.", "Wisdom"},
        {"The next chapter starts with an unglamorous page.", "Perseverance"},
        {"A wildcard will appear in a familiar routine. Say yes.", "Luck"},
        {"Curiosity is a form of courage. Follow it one step.", "Adventure"},
        {"What feels like an interruption may be the point.", "Perspective"},
        {"Make something today that no one asked for.", "Creativity"},
        {"The quietest voice in the room may be the one worth listening to.", "Wisdom"},
        {"Leave a little space in your calendar for surprise.", "Joy"},
        {"You will make someone's day simply by remembering.", "Friendship"},
        {"The hurdle in front of you is lower than the one behind you.", "Courage"},
        {"A small ritual will carry you farther than a burst of motivation.", "Patience"},
        {"Your future self is grateful for the boring choice you make today.", "Wisdom"},
        {"Do the kind thing, especially when no one is keeping score.", "Kindness"},
        {"One honest no will make room for a better yes.", "Perspective"},
        {"The next good thing may arrive on a Tuesday.", "Joy"},
        {"Trust the version of you that shows up after the first ten minutes.", "Perseverance"},
        {"Something you lost is about to return in a different form.", "Luck"},
        {"A new place will make an old question answerable.", "Adventure"},
        {"The best compliment you can give is your full attention.", "Friendship"},
        {"You are not behind. You are on a different clock.", "Perspective"},
        {"Tonight, write down one thing you want to remember. Future you will thank you.",
         "Wisdom"},
    }};
    return deck;
}

// Both inputs become unsigned before the arithmetic, so overflow wraps instead of being undefined.
// The large odd multipliers put neighbouring days and entries far apart, and the added 1 lets
// entry 0 contribute too.
quint64 FortuneCookieService::seed(qint64 index, qint64 dayOfYear)
{
    return (quint64(index) + 1) * 0x9e3779b97f4a7c15ULL +
           quint64(dayOfYear) * 0xbf58476d1ce4e5b9ULL;
}

std::vector<qint64> FortuneCookieService::luckyNumbers(quint64 seed, qint64 count)
{
    constexpr int range = 69;
    std::vector<qint64> out;
    if (count <= 0)
        return out;
    // More numbers than the range holds would never finish drawing.
    count = std::min<qint64>(count, range);
    out.reserve(std::size_t(count));
    // The numbers index the bits directly, so 70 bits are needed for 1 to 69; bit 0 stays unused.
    std::bitset<range + 1> drawn;
    // Sets the lowest bit, so the state starts odd and not zero. Two seeds that differ in that bit
    // alone, such as 6 and 7, give the same numbers.
    quint64 x = seed | 1;
    // A repeated number is dropped and the generator steps on, so this can take more than count
    // rounds. Drawing goes by the size of the result, not by rounds.
    while (qint64(out.size()) < count) {
        x = x * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL;
        // The low bits of a generator of this kind repeat after short periods, so the upper 31
        // bits are used. The remainder is 0 to 68 and the result 1 to 69: a shifted value of 137
        // gives 69, and 138 gives 1.
        const int n = int((x >> 33) % range) + 1;
        if (drawn.test(std::size_t(n)))
            continue;
        drawn.set(std::size_t(n));
        out.push_back(n);
    }
    return out;
}

FortuneSnapshot FortuneCookieService::snapshot(qint64 offset, const QDateTime& date,
                                               const QDateTime& now)
{
    const QDate day = date.date();
    // An invalid date counts as day 1 of year 0, which makes both date terms 0 and leaves the
    // choice to the offset alone. The year term moves the start: with offset 0, 1 January is index
    // 44 in 2024 and 45 in 2025.
    const qint64 d = day.isValid() ? day.dayOfYear() : 1;
    const qint64 y = day.isValid() ? day.year() : 0;
    constexpr qint64 n = FortuneDeck::size;
    // Each term is reduced first, so no offset can overflow the sum.
    const qint64 sum = (d - 1) % n + y % n + offset % n;
    // A remainder in C++ keeps the sign of the dividend, so a negative sum is lifted by n and
    // reduced again. For 1 January 2024 with offset -50 the sum is 0 + 44 - 50 = -6, and the index
    // is 54.
    const qint64 index = (sum % n + n) % n;
    // The index lies between 0 and 59 for whatever offset came in, which this unchecked access
    // relies on.
    const FortuneDeck::Entry& entry = FortuneDeck::entries()[std::size_t(index)];

    FortuneSnapshot snapshot;
    snapshot.fortune = QString::fromUtf8(entry.fortune);
    snapshot.category = QString::fromUtf8(entry.theme);
    // The offset reaches the numbers through the index alone, so offsets 60 apart give the same
    // fortune and the same numbers on one day.
    snapshot.luckyNumbers = luckyNumbers(seed(index, d), 4);
    // Counted from 1 for display, so index 0 shows as 1 and index 59 as 60.
    snapshot.number = index + 1;
    snapshot.totalFortunes = n;
    snapshot.date = date;
    snapshot.updated = now;
    return snapshot;
}

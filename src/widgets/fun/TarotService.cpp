/*
 * Turns a date into a card, its orientation and the text of its reading, without stored state.
 * daily() makes a key from the calendar day, hashes it, uses the hash to choose from TarotDeck and
 * passes the card to makeReading(). That looks majors up by name and builds minors from a suit
 * text and a rank text, with fallback wording where a row is not found. The tables are built on
 * first use and only read afterwards, so the same day and options give the same reading.
 */
#include "TarotService.h"

#include "TarotDeck.h"

#include <QHash>
#include <QLocale>

#include <utility>

namespace {

// Texts of one major card. The keywords are read by position in majorLifeAreas(), so their order
// matters: the first shapes love and the affirmation, the second work, the third money.
struct MajorTheme {
    std::vector<QString> keywords;
    QString upright;
    QString reversed;
    QString prompt;
};

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Keyed by the card's full name, exactly as TarotDeck spells it. Changing a name in one place
// alone makes the lookup miss, and makeReading() then words that major like a minor card.
const QHash<QString, MajorTheme>& majorThemes()
{
    static const QHash<QString, MajorTheme> table = [] {
        // Plain character pointers let the rows be compile-time constants. The QStrings are made
        // once, in the loop below.
        struct Row {
            const char* name;
            const char* k1;
            const char* k2;
            const char* k3;
            const char* upright;
            const char* reversed;
            const char* prompt;
        };
        static constexpr Row rows[] = {
            {"The Fool", "beginnings", "trust", "spontaneity",
             "A fresh start is available. Take the step before you feel completely ready.",
             "Recklessness or fear of the unknown is holding you back. Ground the leap.",
             "What would you try if you trusted the process?"},
            {"The Magician", "intention", "skill", "focus",
             "You have the tools. Direct them with purpose and make the idea real.",
             "Scattered energy or a misuse of influence needs attention. Gather yourself first.",
             "What are you ready to make real?"},
            {"The High Priestess", "intuition", "stillness", "secrets",
             "The answer is quieter than the noise. Listen inward before you act.",
             "You may be ignoring an inner signal or keeping too much hidden.",
             "What do you already know?"},
            {"The Empress", "nurture", "abundance", "creativity",
             "Tend what is growing. Care and pleasure are productive forces today.",
             "Creative or emotional burnout. Give yourself the care you give others.",
             "What needs tending?"},
            {"The Emperor", "structure", "boundaries", "authority",
             "A clear framework will carry you further than force.",
             "Rigidity or a power struggle. Loosen the grip without losing the shape.",
             "Where do you need a boundary?"},
            {"The Hierophant", "tradition", "learning", "guidance",
             "Seek a teacher, a practice, or a proven path.",
             "Question the rule you inherited. Not every tradition fits anymore.",
             "What are you being taught?"},
            {"The Lovers", "choice", "connection", "alignment",
             "A decision is really a question of values. Choose what you can stand behind.",
             "A misalignment or avoidance in a relationship. Name the choice.",
             "What are you choosing?"},
            {"The Chariot", "momentum", "will", "direction",
             "Hold the reins and move. Progress comes through focus, not force.",
             "You are pushing hard without a clear direction. Steer before speeding up.",
             "Where do you want to go?"},
            {"Strength", "courage", "patience", "gentle power",
             "Softness is not weakness. Steady the inner animal with patience.",
             "Self-doubt or impatience. Be kinder to the part that is afraid.",
             "What needs gentle courage?"},
            {"The Hermit", "solitude", "insight", "reflection",
             "Step out of the noise and let the answer catch up.",
             "Isolation has gone too far, or you are avoiding the quiet.",
             "What do you hear in the quiet?"},
            {"Wheel of Fortune", "cycles", "change", "timing",
             "The wheel is turning. Work with the season, not against it.",
             "A change is stuck or a pattern keeps repeating. Notice your part.",
             "What cycle are you in?"},
            {"Justice", "truth", "balance", "consequences",
             "Look at the facts and make the fair choice.",
             "Avoidance of accountability or a biased view. Weigh it again.",
             "What is the honest accounting?"},
            {"The Hanged Man", "pause", "perspective", "surrender",
             "A deliberate pause will change what you see.",
             "You are waiting without purpose, or resisting a needed release.",
             "What if you stopped pushing?"},
            {"Death", "endings", "transformation", "release", "", "",
             "What are you ready to release?"},
            {"Temperance", "balance", "patience", "integration",
             "Mix the ingredients slowly. The middle path is the work.",
             "Excess or impatience is disrupting your balance.", "What needs moderation?"},
            {"The Devil", "attachment", "temptation", "shadow",
             "Name the thing you keep choosing against your own freedom.",
             "A bond or habit is loosening. Reclaim your agency.",
             "What are you ready to stop feeding?"},
            {"The Tower", "disruption", "revelation", "rebuilding",
             "A sudden truth clears space. Rebuild on firmer ground.",
             "You are bracing for a change that has already begun. Let it happen.",
             "What is asking to be rebuilt?"},
            {"The Star", "hope", "healing", "renewal",
             "A quiet renewal is available. Keep the faith small and practical.",
             "Hope feels distant. Tend the smallest light.", "What would restore your faith?"},
            {"The Moon", "uncertainty", "dreams", "intuition",
             "Not everything is clear. Move by feel and check the shadows.",
             "Confusion or anxiety is louder than truth. Wait for daylight.",
             "What is the dream telling you?"},
            {"The Sun", "joy", "clarity", "vitality",
             "Say yes to what warms you. Visibility is part of the gift.",
             "A cloud over your joy. Let yourself be seen anyway.",
             "What would make today lighter?"},
            {"Judgement", "awakening", "reckoning", "calling",
             "A deeper yes is asking you to answer.",
             "Self-judgment is drowning out the call. Forgive and begin again.",
             "What are you being called toward?"},
            {"The World", "completion", "integration", "wholeness",
             "A cycle closes. Gather what you learned and step through.",
             "A finish line is near but not integrated. Tend the last detail.",
             "What is ready to be completed?"},
        };
        QHash<QString, MajorTheme> out;
        for (const Row& row : rows)
            out.insert(s(row.name), MajorTheme{{s(row.k1), s(row.k2), s(row.k3)},
                                               s(row.upright),
                                               s(row.reversed),
                                               s(row.prompt)});
        return out;
    }();
    return table;
}

// Kept apart from the themes but keyed by the same names. A name that is absent here is not an
// error: makeReading() writes a general sentence instead.
const QHash<QString, QString>& majorImageDescriptions()
{
    static const QHash<QString, QString> table = [] {
        static constexpr std::pair<const char*, const char*> rows[] = {
            {"The Fool", "A traveler steps toward a cliff, a small dog at his heels."},
            {"The Magician",
             "A figure raises a wand; cups, swords, wands, and pentacles sit on the table."},
            {"The High Priestess",
             "A seated figure between two pillars holds a scroll, a crescent moon at her feet."},
            {"The Empress",
             "A crowned figure surrounded by wheat and water, a shield bearing the Venus "
             "symbol."},
            {"The Emperor", "A stern ruler on a stone throne, rams carved into the arms."},
            {"The Hierophant",
             "A religious figure raises a hand between two pillars while two acolytes kneel."},
            {"The Lovers",
             "Two figures beneath an angel, one tree bearing fruit and one bearing flame."},
            {"The Chariot", "A charioteer in armor drives two sphinxes beneath a starry canopy."},
            {"Strength", "A figure gently holds the jaws of a lion, an infinity symbol overhead."},
            {"The Hermit", "An old figure holds a lantern on a snowy peak."},
            {"Wheel of Fortune", "A great wheel turns in the sky, four creatures at the corners."},
            {"Justice", "A crowned figure holds a sword and scales between two pillars."},
            {"The Hanged Man",
             "A figure hangs upside down from a tree, one leg crossed, a halo around the head."},
            {"Death", "A skeleton in black armor rides a pale horse. The sun rises between two "
                      "towers behind him."},
            {"Temperance", "An angel pours water between two cups, one foot in a stream."},
            {"The Devil", "A horned figure on a pedestal, two chained figures below."},
            {"The Tower", "A tower is struck by lightning, flames and falling figures around it."},
            {"The Star", "A figure pours water under a large star and seven smaller stars."},
            {"The Moon",
             "A moon rises between two towers; a dog and a wolf howl, a crayfish emerges."},
            {"The Sun", "A child on a white horse under a bright sun, sunflowers behind."},
            {"Judgement", "An angel sounds a trumpet; figures rise from open coffins."},
            {"The World", "A dancing figure in a laurel wreath, four creatures at the corners."},
        };
        QHash<QString, QString> out;
        for (const auto& [name, text] : rows)
            out.insert(s(name), s(text));
        return out;
    }();
    return table;
}

using Pair = std::pair<QString, QString>;

// The first text of a pair is put into the middle of sentences and also used as a keyword, so it
// is a lower-case phrase without a full stop. The second is a complete sentence that closes the
// reading.
const QHash<QString, Pair>& suitThemes()
{
    static const QHash<QString, Pair> table{
        {QStringLiteral("cups"),
         {QStringLiteral("emotions, relationships, and intuition"),
          QStringLiteral("Let feeling be information, not instruction.")}},
        {QStringLiteral("wands"),
         {QStringLiteral("energy, creativity, and action"),
          QStringLiteral("Channel the spark into one concrete move.")}},
        {QStringLiteral("swords"),
         {QStringLiteral("thought, truth, and conflict"),
          QStringLiteral("Choose the clearest thought, not the loudest.")}},
        {QStringLiteral("pentacles"),
         {QStringLiteral("work, money, and the body"),
          QStringLiteral("Put the idea into the physical world.")}},
    };
    return table;
}

// Pairs are laid out as in suitThemes(): a phrase for the middle of a sentence, then a sentence of
// advice. The keys are the rank words of TarotDeck, so the numbered ranks of the majors find
// nothing here.
const QHash<QString, Pair>& rankThemes()
{
    static const QHash<QString, Pair> table = [] {
        // Columns are key, phrase and advice.
        static constexpr std::array<std::array<const char*, 3>, 14> rows{{
            {"ace", "a new seed", "Start small and say yes to the opening."},
            {"two", "a choice or balance", "Weigh both sides, then choose."},
            {"three", "growth and collaboration", "Let others in; the result is shared."},
            {"four", "stability and structure", "Build the container before filling it."},
            {"five", "friction and change", "Name the conflict; it has something to teach."},
            {"six", "harmony and exchange", "Give and receive in equal measure."},
            {"seven", "assessment and patience",
             "Pause and check the motive before the next move."},
            {"eight", "movement and mastery", "Practice, repeat, refine."},
            {"nine", "fulfillment and boundaries", "Protect what you have built."},
            {"ten", "completion and legacy", "Look at the whole, then choose what continues."},
            {"page", "curiosity and a message", "Stay teachable."},
            {"knight", "action and pursuit", "Move with intention, not just speed."},
            {"queen", "nurture and receptivity", "Lead by listening."},
            {"king", "leadership and authority", "Take responsibility for the direction."},
        }};
        QHash<QString, Pair> out;
        for (const auto& row : rows)
            out.insert(s(row[0]), {s(row[1]), s(row[2])});
        return out;
    }();
    return table;
}

// The functions below fill this by position. Changing the order of the fields would put texts
// under the wrong heading without a compile error, since they share one type.
struct LifeAreas {
    QString love, work, money, affirmation;
};

LifeAreas majorLifeAreas(const TarotCard& card, const MajorTheme& theme)
{
    if (card.name == QLatin1String("Death"))
        return {QStringLiteral("Let a relationship change shape instead of forcing it to stay "
                               "the same."),
                QStringLiteral("Close, hand off, or retire what is finished."),
                QStringLiteral("Release a cost or habit that no longer earns its place."),
                QStringLiteral("I release what is complete and make room for what is next.")};
    const auto& k = theme.keywords;
    // The rows of majorThemes() have three keywords each, so these defaults serve a shorter list.
    // The affirmation tests for an empty list again instead of using k1, because its default is
    // "what is next" and not "honesty".
    const QString k1 = !k.empty() ? k[0] : QStringLiteral("honesty");
    const QString k2 = k.size() >= 2 ? k[1] : QStringLiteral("focus");
    const QString k3 = k.size() >= 3 ? k[2] : QStringLiteral("security");
    return {QStringLiteral("In love, let ") + k1 + QStringLiteral(" shape the way you listen."),
            QStringLiteral("At work, bring ") + k2 + QStringLiteral(" to the next decision."),
            QStringLiteral("With money, notice where ") + k3 + QStringLiteral(" is steering you."),
            QStringLiteral("I make room for ") +
                (!k.empty() ? k[0] : QStringLiteral("what is next")) + QStringLiteral(".")};
}

// Chosen by suit alone: rank and orientation have no influence, so the ace and the king of cups
// share these four sentences.
LifeAreas minorLifeAreas(const QString& suit)
{
    if (suit == QLatin1String("cups"))
        return {QStringLiteral("Make space for honest feeling."),
                QStringLiteral("Lead with empathy."),
                QStringLiteral("Spend on what nourishes you."),
                QStringLiteral("I let feeling be information, not instruction.")};
    if (suit == QLatin1String("wands"))
        return {QStringLiteral("Show up with warmth and initiative."),
                QStringLiteral("Start the thing."), QStringLiteral("Invest in momentum."),
                QStringLiteral("I channel the spark into one concrete move.")};
    if (suit == QLatin1String("swords"))
        return {QStringLiteral("Say the clear thing, not the clever thing."),
                QStringLiteral("Cut through the noise."), QStringLiteral("Read the fine print."),
                QStringLiteral("I choose the clearest thought, not the loudest.")};
    // Pentacles has no test of its own. This return also takes a suit that matched none of the
    // above, so there is a text in every case.
    return {QStringLiteral("Consistency is the love language."),
            QStringLiteral("Tend the systems."),
            QStringLiteral("Check the budget before the splurge."),
            QStringLiteral("I put the idea into the physical world.")};
}

// Separators go between words only: an empty list gives an empty string and a single word comes
// back unchanged.
QString joined(const std::vector<QString>& words, const QString& separator)
{
    QString out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            out += separator;
        out += words[i];
    }
    return out;
}

} // namespace

// Uses the calendar day as the given QDateTime expresses it, without converting the time zone, so
// the caller's zone decides when the card changes. The C locale keeps digits and layout the same
// under any user language; otherwise the same day could hash differently on two machines.
QString TarotService::dayKey(const QDateTime& date)
{
    return QLocale::c().toString(date.date(), QStringLiteral("yyyy-MM-dd"));
}

// Folds the UTF-8 bytes into 64 bits by XOR and then multiplication, the scheme of FNV-1a.
// Overflow is intended: unsigned arithmetic wraps modulo 2 to the 64th. The result decides the
// daily card, so a change to a constant, the byte order or the key's format gives days other
// cards.
quint64 TarotService::hash(const QString& key)
{
    quint64 h = 0x14650fb0739d0383ULL;
    for (const char byte : key.toUtf8()) {
        // The cast through quint8 matters where char is signed: a byte of 0x80 or more would
        // otherwise be extended with ones and flip the upper 56 bits too, making the result depend
        // on the platform.
        h ^= quint64(quint8(byte));
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Has one path for majors, which returns early, and one for the rest. Orientation changes the
// meaning and the last keyword. The prompt, the image description and the four life areas are the
// same either way up.
TarotService::Reading TarotService::makeReading(const TarotCard& card, bool reversed)
{
    Reading r;
    const auto& themes = majorThemes();
    const auto major = themes.constFind(card.name);
    // Both conditions are needed. A major without a row in the table falls through to the lower
    // path, where its missing suit and unmatched rank take the fallback pairs, so it still gets a
    // complete reading.
    if (card.arcana == QLatin1String("major") && major != themes.constEnd()) {
        const MajorTheme& theme = *major;
        const auto description = majorImageDescriptions().constFind(card.name);
        // Comparing an iterator with a constEnd() from a second call works because the function
        // returns the same static table each time.
        r.imageDescription = description != majorImageDescriptions().constEnd()
                                 ? *description
                                 : QStringLiteral("The symbols of ") + card.name +
                                       QStringLiteral(" gather around its central figure.");
        QString meaning;
        // Death's meaning is written here and not taken from the theme's upright or reversed text.
        // Its keywords and prompt still come from the table.
        if (card.name == QLatin1String("Death"))
            meaning = reversed
                          ? QStringLiteral(
                                "Death is rarely literal. Reversed, it points to a transition "
                                "you are resisting: an ending that is dragging, or a change you "
                                "keep trying to negotiate with. Let what is complete finish so "
                                "the next chapter has room.")
                          : QStringLiteral(
                                "Death is rarely literal. It marks a cycle that has run its "
                                "course: an identity, habit, or attachment is ending so something "
                                "else can begin. Let the old form fall away without turning it "
                                "into a fight.");
        else
            meaning = reversed ? theme.reversed : theme.upright;
        // Uses the theme's own keywords, before the orientation word is added. The Star, upright,
        // starts "The Star brings hope, healing, renewal. A quiet renewal is available."
        r.text = card.name + QStringLiteral(" brings ") +
                 joined(theme.keywords, QStringLiteral(", ")) + QStringLiteral(". ") + meaning;
        // Copied first, because the theme belongs to the shared table. The push then gives this
        // reading a fourth keyword and leaves the table at three.
        r.keywords = theme.keywords;
        r.keywords.push_back(reversed ? QStringLiteral("shadow") : QStringLiteral("flow"));
        r.prompt = theme.prompt;
        const LifeAreas areas = majorLifeAreas(card, theme);
        r.love = areas.love;
        r.work = areas.work;
        r.money = areas.money;
        r.affirmation = areas.affirmation;
        return r;
    }

    // A card without a suit finds no row and takes the "everyday" pair below. A rank that is not
    // in its table gets "movement" in the same way.
    const QString suit = card.suit.value_or(QString());
    const auto suitEntry = suitThemes().constFind(suit);
    // Held by value because the fallback is a temporary. The reference called domain below points
    // into this local copy and stays valid until the function returns.
    const Pair suitTheme =
        suitEntry != suitThemes().constEnd()
            ? *suitEntry
            : Pair{QStringLiteral("the everyday"), QStringLiteral("Notice what is close to you.")};
    const auto rankEntry = rankThemes().constFind(card.rank);
    const Pair rankTheme =
        rankEntry != rankThemes().constEnd()
            ? *rankEntry
            : Pair{QStringLiteral("movement"), QStringLiteral("Keep moving with care.")};
    const QString& domain = suitTheme.first;
    // Capitalises as TarotDeck does, "cups" to "Cups". The lower-case form in suit is kept for the
    // lookups.
    const QString suitTitle = card.suit ? card.suit->left(1).toUpper() + card.suit->mid(1)
                                        : QStringLiteral("Major Arcana");
    const QString title = card.rankTitle();
    // Rank advice comes first, then the suit's. For the queen of cups this is "Lead by listening.
    // Let feeling be information, not instruction."
    const QString advice = rankTheme.second + QStringLiteral(" ") + suitTheme.second;
    // The reversed wording names the rank's phrase but not the suit's domain; upright joins the
    // two. The upright queen of cups reads "of Cups brings nurture and receptivity into emotions,
    // relationships, and intuition.", followed by the advice.
    if (reversed)
        r.text = QStringLiteral("Reversed, the ") + title + QStringLiteral(" of ") + suitTitle +
                 QStringLiteral(" points to ") + rankTheme.first +
                 QStringLiteral(" turned inward or blocked. ") + advice;
    else
        r.text = QStringLiteral("The ") + title + QStringLiteral(" of ") + suitTitle +
                 QStringLiteral(" brings ") + rankTheme.first + QStringLiteral(" into ") + domain +
                 QStringLiteral(". ") + advice;
    // Three entries here against four for a major: the rank's phrase, the suit's domain and the
    // orientation. Reversed is "blocked" here but "shadow" for a major, so code that looks for the
    // orientation must know both words.
    r.keywords = {rankTheme.first, domain,
                  reversed ? QStringLiteral("blocked") : QStringLiteral("flow")};
    r.prompt =
        QStringLiteral("Where is ") + domain + QStringLiteral(" asking for your attention today?");
    // Composed from the same phrases as the text, since there is no picture table for the minor
    // cards.
    r.imageDescription = QStringLiteral("The ") + title + QStringLiteral(" of ") + suitTitle +
                         QStringLiteral(": ") + rankTheme.first +
                         QStringLiteral(" appears within the suit of ") + domain +
                         QStringLiteral(".");
    const LifeAreas areas = minorLifeAreas(suit);
    r.love = areas.love;
    r.work = areas.work;
    r.money = areas.money;
    r.affirmation = areas.affirmation;
    return r;
}

// The hash alone determines the draw. The config is consulted for the orientation only, so
// changing allowReversed keeps the day's card and at most turns it over.
TarotSnapshot TarotService::daily(const TarotConfig& config, const QDateTime& date)
{
    const quint64 h = hash(dayKey(date));
    const auto& deck = TarotDeck::cards();
    TarotSnapshot snapshot;
    // The remainder is a valid index because the deck holds 78 cards; an empty deck would mean
    // dividing by zero. A hash of 1000 gives 1000 % 78 = 64, which is 42 past the majors, or three
    // whole suits of 14: the ace of pentacles. The snapshot gets its own copy, so the shared deck
    // is not touched.
    snapshot.card = deck[std::size_t(h % deck.size())];
    // The lowest bit of the same hash decides, so the orientation also holds for the whole day. A
    // hash of 1000 is even and stays upright, while 1001 is odd and is reversed if the option
    // allows it.
    snapshot.reversed = config.allowReversed && (h & 1) == 1;
    // Not const, so that the strings and the keyword list can be moved out below. Each is moved
    // once and the reading is not used afterwards.
    Reading reading = makeReading(snapshot.card, snapshot.reversed);
    snapshot.reading = std::move(reading.text);
    snapshot.keywords = std::move(reading.keywords);
    snapshot.prompt = std::move(reading.prompt);
    snapshot.imageDescription = std::move(reading.imageDescription);
    snapshot.love = std::move(reading.love);
    snapshot.work = std::move(reading.work);
    snapshot.money = std::move(reading.money);
    snapshot.affirmation = std::move(reading.affirmation);
    // Keeps the full date and time that was passed in, not the day key. Two snapshots of the same
    // day can therefore differ in this field while card and texts agree.
    snapshot.date = date;
    return snapshot;
}

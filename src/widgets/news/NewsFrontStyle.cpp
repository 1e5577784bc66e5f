/*
 * Holds the text rules and drawing helpers that the news views share. Word matching sorts a story
 * under a topic and finds other outlets with the same story, small formatters turn dates and
 * lengths into labels, and the painting functions fill a box with a photograph or a made-up
 * backdrop. The functions keep no state between calls except constant tables built on first use.
 * Painting may run past the given box, so callers set a clip first.
 */
#include "widgets/news/NewsFrontStyle.h"

#include "look/Fonts.h"
#include "look/Symbols.h"
#include "look/TextKit.h"
#include "widgets/news/NewsTickerService.h"

#include <QPainter>
#include <QSet>

#include <array>
#include <cmath>

namespace NewsFrontStyle {

namespace {

// Reduces a title to its distinct telling words: "The new AI chip for the Mac" leaves "chip" and
// "mac", as the others are stop words or shorter than three characters.
QSet<QString> tokens(const QString& title)
{
    static const QSet<QString> stop{
        "the",  "and",   "for", "with", "from", "that", "this", "your",  "into", "over", "after",
        "have", "will",  "can", "are",  "its",  "new",  "now",  "how",   "why",  "what", "his",
        "her",  "their", "you", "they", "has",  "was",  "were", "about", "more", "than"};
    QSet<QString> out;
    QString word;
    const QString lowered = title.toLower();
    // Clears the word even when it is rejected, or its letters would run into the next one.
    const auto flush = [&] {
        if (word.size() >= 3 && !stop.contains(word))
            out.insert(word);
        word.clear();
    };
    for (const QChar c : lowered) {
        // Combining marks count as part of the word, so an accent stored as its own character
        // doesn't split it.
        if (c.isLetterOrNumber() || c.isMark())
            word += c;
        else
            flush();
    }
    // The last word has no separator after it and would be lost without this call.
    flush();
    return out;
}

struct Topic {
    const char* label;
    std::vector<const char*> keywords; // a trailing '*' marks a word stem
};

// The order of the rows is their priority, because topic() stops at the first hit. "Hospital hit
// by ransomware" lands in SECURITY through "ransom*", although "hospital*" stands in a later row.
// Keywords must be in lower case, like the text they are compared with.
const std::vector<Topic>& topics()
{
    static const std::vector<Topic> table{
        {"AI & AGENTS",
         {"gemini", "openai", "chatgpt", "claude", "anthropic", "artificial intelligence", "ai",
          "llm*", "agent", "agents", "machine learning", "model"}},
        {"SECURITY",
         {"security", "vulnerab*", "exploit*", "hack*", "breach*", "malware", "ransom*",
          "auth-bypass", "cve-*", "password*", "zero-day"}},
        {"HEALTH & BIO",
         {"fda", "health", "cancer", "blood test", "vaccine*", "medic*", "disease*", "drug*",
          "hospital*", "virus", "screwworm", "outbreak*"}},
        {"SCIENCE & SPACE",
         {"nasa", "space", "rocket*", "launch*", "planet*", "galaxy", "telescope*", "scientists",
          "research*", "study", "physics", "quantum", "asteroid*", "climate", "ocean*", "fossil*"}},
        {"TRAVEL", {"flight*", "airline*", "airport*", "travel*", "tsa", "hotel*", "passport*"}},
        {"CONSUMER TECH",
         {"iphone*", "ipad*", "mac", "apple", "tv", "ssd*", "gadget*", "review*", "phone*",
          "laptop*", "headphones", "gpu*", "chip*", "vr", "console*"}},
        {"DESIGN",
         {"design*", "architecture", "interior*", "furniture", "exhibition*", "sculpture*",
          "typography", "studio*", "artist*", "poster*", "ceramic*"}},
        {"CULTURE",
         {"film*", "album*", "music", "movie*", "festival*", "book*", "series", "concert*",
          "actor*", "director*", "song*"}},
        {"WORLD",
         {"government*", "president*", "minister*", "election*", "war", "wars", "lawmakers",
          "treaty", "parliament*", "border*", "country", "city", "court*"}},
    };
    return table;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

// Whether the keyword stands in the text as a whole word (or, for a stem, begins one).
bool containsWord(const QString& text, const char* keyword)
{
    QString word = QString::fromUtf8(keyword);
    const bool stem = word.endsWith(QLatin1Char('*'));
    if (stem)
        word.chop(1);
    // Goes on after a hit inside another word: in "said ai" the hit within "said" is refused and
    // the second one counts.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
        // A stem skips the test of its end, so "hack*" accepts "hackers" but not "shack", which
        // fails at its start. The size check comes before the character is read, as a hit may end
        // the text.
        const bool endsWord = stem || end >= text.size() || !isWordChar(text[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

QString channelLabel(NewsChannel channel)
{
    switch (channel) {
    case NewsChannel::all:
        return QStringLiteral("NEWS");
    case NewsChannel::tech:
        return QStringLiteral("TECH");
    case NewsChannel::science:
        return QStringLiteral("SCIENCE");
    case NewsChannel::design:
        return QStringLiteral("DESIGN");
    case NewsChannel::world:
        return QStringLiteral("WORLD");
    }
    // Reached by a value that matches no case; the label is then empty.
    return {};
}

} // namespace

QColor coral()
{
    return QColor::fromRgbF(1.0f, 0.48f, 0.38f, 1.0f);
}

QStringList relatedSources(const NewsItem& lead, const std::vector<NewsItem>& items)
{
    QStringList out;
    const QSet<QString> leadWords = tokens(lead.title);
    // With fewer than three telling words, two shared ones would say too little about a common
    // story.
    if (leadWords.size() < 3)
        return out;
    for (const auto& item : items) {
        if (item.source == lead.source)
            continue;
        const QSet<QString> words = tokens(item.title);
        if (words.size() < 3)
            continue;
        // intersect() changes the set it is called on, so it works on a copy and leadWords stays
        // whole for the next item.
        const qsizetype shared = QSet<QString>(leadWords).intersect(words).size();
        const qsizetype smaller = std::min(leadWords.size(), words.size());
        // The share is taken of the smaller set: two common words out of 5 give 0.40 and pass, out
        // of 6 they give 0.33 and fail. An outlet is listed once, in the order of the items.
        if (shared >= 2 && qreal(shared) / qreal(smaller) >= 0.34 && !out.contains(item.source))
            out << item.source;
    }
    return out;
}

QString topic(const NewsItem& item, NewsChannel channel)
{
    // The space keeps the title's last word apart from the summary's first, which whole-word
    // matching relies on.
    const QString text =
        (item.title + QLatin1Char(' ') + item.summary.value_or(QString())).toLower();
    for (const Topic& row : topics()) {
        for (const char* keyword : row.keywords) {
            if (containsWord(text, keyword))
                return QString::fromUtf8(row.label);
        }
    }
    return channelLabel(channel);
}

QString ageText(const std::optional<QDateTime>& date, bool shortForm, const QDateTime& now)
{
    if (!date)
        return QStringLiteral("JUST IN");
    // A date in the future gives a negative age and so also reads JUST IN. The divisions round
    // down: 3599 seconds are 59 minutes and 7199 are 1 hour.
    const qint64 age = date->secsTo(now);
    if (age < 60)
        return QStringLiteral("JUST IN");
    if (age < 3600)
        return QString::number(age / 60) +
               (shortForm ? QStringLiteral("M AGO") : QStringLiteral(" MIN AGO"));
    if (age < 86400)
        return QString::number(age / 3600) + QStringLiteral("H AGO");
    return QString::number(age / 86400) + QStringLiteral("D AGO");
}

// t runs from 0 for a to 1 for b. The result is opaque whatever the inputs' alpha, except that an
// invalid colour on either side returns a unchanged.
QColor blend(const QColor& a, const QColor& b, qreal t)
{
    const QColor x = a.toRgb(), y = b.toRgb();
    if (!x.isValid() || !y.isValid())
        return a;
    return QColor::fromRgbF(float(x.redF() * (1 - t) + y.redF() * t),
                            float(x.greenF() * (1 - t) + y.greenF() * t),
                            float(x.blueF() * (1 - t) + y.blueF() * t), 1.0f);
}

QString initials(const QString& source)
{
    QStringList words;
    QString word;
    for (const QChar c : source) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    // "The Daily Post" gives "TD". A single word gives its first two letters, "Gazette" becoming
    // "GA", and an empty source gives an empty string.
    if (words.size() >= 2)
        return (words[0].left(1) + words[1].left(1)).toUpper();
    return source.left(2).toUpper();
}

int readMinutes(const NewsItem& item)
{
    const QString text = item.title + QLatin1Char(' ') + item.summary.value_or(QString());
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        // Punctuation ends a word, so "zero-day" counts as two. Words are counted where they
        // start, so the last one needs no extra step.
        const bool part = !c.isSpace() && !c.isPunct();
        if (part && !inWord)
            ++words;
        inWord = part;
    }
    // 120 words give 120 / 55 = 2.2, rounded up to 3, plus 1 is 4. Even an empty text reads as 2
    // minutes, and 9 is the most.
    return std::clamp(int(std::ceil(words / 55.0)) + 1, 2, 9);
}

void drawImageCover(QPainter& painter, const QImage& image, const QRectF& box)
{
    // Also keeps the divisions below from dividing by zero.
    if (image.width() <= 0 || image.height() <= 0)
        return;
    // The larger ratio fills the box with no gap. A 400 × 200 image in a 92 × 64 box has ratios
    // 0.23 and 0.32, is drawn 128 × 64 and overhangs by 18 on each side, which the caller's clip
    // cuts off.
    const qreal scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

QFont font(qreal size, QFont::Weight weight)
{
    return Fonts::font(FontDesign::plain, size, weight);
}

QFont serif(qreal size, QFont::Weight weight)
{
    return Fonts::font(FontDesign::serif, size, weight);
}

void drawPlaceholder(QPainter& p, const QRectF& box, NewsChannel channel, const QColor& accent,
                     const QString& source)
{
    const qreal w = box.width(), h = box.height();
    const QColor top = blend(NewsTickerService::backdropTop(channel), accent, 0.22);
    const QColor bottom = blend(NewsTickerService::backdropBottom(channel), Qt::black, 0.28);
    QLinearGradient backdrop(box.center().x(), box.top(), box.center().x(), box.bottom());
    backdrop.setColorAt(0, top);
    backdrop.setColorAt(1, bottom);
    p.fillRect(box, backdrop);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(TextKit::alpha(accent, 0.13));
    // Ends 0.18 of the width beyond the right edge, so the clip shows it as a cut disc.
    p.drawEllipse(QRectF(box.right() - 0.62 * w, box.top() + 0.06 * h, 0.8 * w, 0.9 * h));
    p.setPen(QPen(TextKit::alpha(accent, 0.07), 1));
    // A budget: boxes are tile-sized, so a few hundred lines at most.
    int lines = 0;
    // Starting at -h lets the slanted lines cover the lower left corner too. A 92 × 64 thumbnail
    // gets 10 of them, from -64 to 80.
    for (qreal d = -h; d <= w && lines < 1000; d += 16, ++lines)
        p.drawLine(QPointF(box.left() + d, box.bottom()), QPointF(box.left() + d + h, box.top()));
    p.restore();

    const QString letters = initials(source);
    // A tall box, such as the lead card, gets big faint letters at the right and a symbol; a
    // thumbnail has room just for centred letters.
    if (h > 120) {
        const qreal s = 0.46 * h;
        TextKit::drawText(
            p, letters,
            QRectF(box.right() - 0.42 * w, box.center().y() - 0.63 * s, 0.36 * w, 1.35 * s),
            TextKit::styled(serif(s), TextKit::alpha(accent, 0.2), 0, Qt::AlignHCenter));
        const qreal side = Symbols::side(22);
        Symbols::paint(
            p, QRectF(box.right() - 0.24 * w - side / 2, box.top() + 48 - side / 2, side, side),
            QStringLiteral("newspaper"), 22, QFont::Normal, TextKit::alpha(accent, 0.34));
    } else {
        // A box 64 high gives 25.6; the cap of 28 takes over from a height of 70.
        const qreal s = std::min(0.4 * h, 28.0);
        TextKit::drawText(
            p, letters, QRectF(box.left(), box.center().y() - 0.6 * s, w, 1.3 * s),
            TextKit::styled(serif(s), TextKit::alpha(accent, 0.78), 0.6, Qt::AlignHCenter));
    }
}

} // namespace NewsFrontStyle

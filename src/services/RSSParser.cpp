#include "services/RSSParser.h"

#include "platform/ShutdownFlag.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTime>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <array>
#include <utility>

namespace {

constexpr qsizetype maxSummaryLength = 260; // user-perceived characters
// Reading a summary stops after this many UTF-16 units a kept character: enough for any
// ordinary text, and a field of megabytes costs no more than a short one.
constexpr qsizetype codeUnitsPerGrapheme = 8;
constexpr qsizetype maxTitleCodeUnits = 1000;
// More than any list shows; a document with more items keeps its first ones.
constexpr std::size_t maxItems = 200;

// Tracking beacons of the common feed-redirect service, which feeds embed as pictures.
constexpr std::array beaconMarkers{QLatin1StringView("feedburner.com/~r/"),
                                   QLatin1StringView("feeds.feedburner.com")};

bool isBeacon(const QString& lowered)
{
    for (const auto marker : beaconMarkers) {
        if (lowered.contains(marker))
            return true;
    }
    return false;
}

// A URL only when the whole text is one, as written.
std::optional<QUrl> formURL(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// A link an item may carry: http or https only, so that nothing else reaches the opener.
std::optional<QUrl> webURL(const QString& text)
{
    auto url = formURL(text);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url->host().isEmpty())
        return std::nullopt;
    return url;
}

// The text without its last user-perceived character, which a cut may have split.
QString dropLastGrapheme(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype last = finder.toPreviousBoundary();
    return last > 0 ? text.left(last) : QString();
}

// The first `count` user-perceived characters of the text, or all of it.
QString leadingGraphemes(const QString& text, qsizetype count, bool* cut)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        position = next;
        ++seen;
    }
    *cut = position < text.size();
    return text.left(position);
}

std::optional<int> zoneOffsetSeconds(const QString& zone)
{
    // The zones of RFC 822 and the abbreviations feeds commonly use. Where an abbreviation
    // names several zones, the one feeds mostly mean wins (IST: India).
    static const std::pair<QLatin1StringView, int> named[] = {
        {QLatin1StringView("GMT"), 0},           {QLatin1StringView("UTC"), 0},
        {QLatin1StringView("UT"), 0},            {QLatin1StringView("Z"), 0},
        {QLatin1StringView("EST"), -5 * 60},     {QLatin1StringView("EDT"), -4 * 60},
        {QLatin1StringView("CST"), -6 * 60},     {QLatin1StringView("CDT"), -5 * 60},
        {QLatin1StringView("MST"), -7 * 60},     {QLatin1StringView("MDT"), -6 * 60},
        {QLatin1StringView("PST"), -8 * 60},     {QLatin1StringView("PDT"), -7 * 60},
        {QLatin1StringView("AKST"), -9 * 60},    {QLatin1StringView("AKDT"), -8 * 60},
        {QLatin1StringView("HST"), -10 * 60},    {QLatin1StringView("HDT"), -9 * 60},
        {QLatin1StringView("AST"), -4 * 60},     {QLatin1StringView("ADT"), -3 * 60},
        {QLatin1StringView("NST"), -(3 * 60 + 30)}, {QLatin1StringView("NDT"), -(2 * 60 + 30)},
        {QLatin1StringView("WET"), 0},           {QLatin1StringView("WEST"), 60},
        {QLatin1StringView("BST"), 60},          {QLatin1StringView("IST"), 5 * 60 + 30},
        {QLatin1StringView("CET"), 60},          {QLatin1StringView("CEST"), 2 * 60},
        {QLatin1StringView("MET"), 60},          {QLatin1StringView("MEST"), 2 * 60},
        {QLatin1StringView("MEZ"), 60},          {QLatin1StringView("MESZ"), 2 * 60},
        {QLatin1StringView("EET"), 2 * 60},      {QLatin1StringView("EEST"), 3 * 60},
        {QLatin1StringView("MSK"), 3 * 60},      {QLatin1StringView("SAST"), 2 * 60},
        {QLatin1StringView("WAT"), 60},          {QLatin1StringView("CAT"), 2 * 60},
        {QLatin1StringView("EAT"), 3 * 60},      {QLatin1StringView("PKT"), 5 * 60},
        {QLatin1StringView("ICT"), 7 * 60},      {QLatin1StringView("WIB"), 7 * 60},
        {QLatin1StringView("HKT"), 8 * 60},      {QLatin1StringView("SGT"), 8 * 60},
        {QLatin1StringView("AWST"), 8 * 60},     {QLatin1StringView("JST"), 9 * 60},
        {QLatin1StringView("KST"), 9 * 60},      {QLatin1StringView("ACST"), 9 * 60 + 30},
        {QLatin1StringView("ACDT"), 10 * 60 + 30}, {QLatin1StringView("AEST"), 10 * 60},
        {QLatin1StringView("AEDT"), 11 * 60},    {QLatin1StringView("NZST"), 12 * 60},
        {QLatin1StringView("NZDT"), 13 * 60},
    };
    for (const auto& [name, minutes] : named) {
        if (zone.compare(name, Qt::CaseInsensitive) == 0)
            return minutes * 60;
    }
    // RFC 822's one-letter military zones have their signs reversed in the standard itself;
    // RFC 2822 reads them as an unknown offset, which is UTC.
    if (zone.size() == 1 && zone.front().isLetter() &&
        zone.compare(QLatin1String("J"), Qt::CaseInsensitive) != 0)
        return 0;
    // "+hhmm", "+hh:mm", "+hh", and after "GMT", "UTC" or "UT" also "+h" ("GMT+1").
    thread_local const QRegularExpression numeric(
        QStringLiteral("^(GMT|UTC|UT)?([+-])(\\d{1,2})(?::?(\\d{2}))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = numeric.match(zone);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).size() != 2))
        return std::nullopt;
    const int hours = m.captured(3).toInt();
    const int minutes = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = (hours * 60 + minutes) * 60;
    return m.captured(2) == QLatin1String("-") ? -seconds : seconds;
}

std::optional<QDateTime> makeDate(int year, int month, int day, int hour, int minute, int second,
                                  const QString& zone)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    const auto offset = zoneOffsetSeconds(zone);
    if (!date.isValid() || !time.isValid() || !offset)
        return std::nullopt;
    return QDateTime(date, time, Qt::OffsetFromUTC, *offset).toUTC();
}

int monthFromName(const QString& name)
{
    static const std::array months{"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lowered = name.toLower();
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (lowered == QLatin1String(months[i]))
            return int(i) + 1;
    }
    return 0;
}

bool isWeekdayName(const QString& name)
{
    static const std::array days{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    const QString lowered = name.toLower();
    for (const char* day : days) {
        if (lowered == QLatin1String(day))
            return true;
    }
    return false;
}

} // namespace

RSSParser::RSSParser(QString source) : m_source(std::move(source)) {}

void RSSParser::parse(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false);
    // Entities declared by the document's own DTD are never expanded (no entity bombs, no
    // replacement text from outside); a document that uses one stops there.
    reader.setEntityExpansionLimit(0);

    while (!reader.atEnd() && !ShutdownFlag::stopRequested()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            startElement(reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            endElement(reader.qualifiedName());
            break;
        case QXmlStreamReader::Characters: // CDATA sections included
            m_buffer += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            // An entity of an external DTD, which is never loaded: keep it as written so that
            // the common HTML ones ("&nbsp;", "&mdash;", …) still decode.
            if (reader.text().isEmpty())
                m_buffer += QLatin1Char('&') + reader.name().toString() + QLatin1Char(';');
            else
                m_buffer += reader.text();
            break;
        default:
            break;
        }
    }
}

void RSSParser::startElement(QStringView name, const QXmlStreamAttributes& attributes)
{
    if (name == u"item" || name == u"entry") {
        m_inItem = true;
        m_fields = {};
        m_imageURLString.reset();
        m_imageScore = 0;
        m_buffer.clear();
        return;
    }
    m_buffer.clear();
    if (!m_inItem)
        return;

    const auto attribute = [&](QLatin1StringView key) -> std::optional<QString> {
        if (!attributes.hasAttribute(key))
            return std::nullopt;
        return attributes.value(key).toString();
    };
    const auto lowered = [&](QLatin1StringView key) {
        return attributes.value(key).toString().toLower();
    };

    if (name == u"link") {
        if (!m_fields.link && attributes.hasAttribute(QLatin1StringView("href")))
            m_fields.link = attribute(QLatin1StringView("href"));
        if (lowered(QLatin1StringView("rel")) == u"enclosure" &&
            lowered(QLatin1StringView("type")).startsWith(u"image/"))
            considerImage(attribute(QLatin1StringView("href")), 3);
    } else if (name == u"enclosure") {
        const QString type = lowered(QLatin1StringView("type"));
        if (type.startsWith(u"image/")) {
            considerImage(attribute(QLatin1StringView("url")), 3);
        } else if (type.isEmpty()) {
            static const std::array extensions{".jpg", ".jpeg", ".png", ".webp", ".avif"};
            const QString url = lowered(QLatin1StringView("url"));
            for (const char* extension : extensions) {
                if (url.contains(QLatin1StringView(extension))) {
                    considerImage(attribute(QLatin1StringView("url")), 3);
                    break;
                }
            }
        }
    } else if (name == u"media:content") {
        if (lowered(QLatin1StringView("type")).startsWith(u"image/") ||
            lowered(QLatin1StringView("medium")) == u"image")
            considerImage(attribute(QLatin1StringView("url")), 3);
    } else if (name == u"media:thumbnail") {
        considerImage(attribute(QLatin1StringView("url")), 1);
    } else if (name == u"itunes:image") {
        considerImage(attribute(QLatin1StringView("href")), 2);
    }
}

void RSSParser::endElement(QStringView name)
{
    if (!m_inItem)
        return;
    const QString text = m_buffer.trimmed();

    if (name == u"title") {
        if (!m_fields.title)
            m_fields.title = text;
    } else if (name == u"link") {
        if (!m_fields.link)
            m_fields.link = text;
    } else if (name == u"pubDate" || name == u"published" || name == u"updated") {
        if (!m_fields.date)
            m_fields.date = text;
    } else if (name == u"description" || name == u"summary" || name == u"content" ||
               name == u"encoded") {
        if (!m_fields.summary && !text.isEmpty())
            m_fields.summary = text;
        if (m_imageScore <= 1) {
            if (const auto embedded = firstEmbeddedImage(m_buffer))
                considerImage(embedded, 2);
        }
    } else if (name == u"item" || name == u"entry") {
        finishItem();
    }
    m_buffer.clear();
}

void RSSParser::finishItem()
{
    bool titleCut = false;
    QString title = cleanText(m_fields.title.value_or(QString()), maxTitleCodeUnits, &titleCut);
    if (titleCut)
        title = dropLastGrapheme(title).trimmed() + QChar(0x2026);
    const auto link = webURL(m_fields.link.value_or(QString()));

    if (link && !title.isEmpty() && m_items.size() < maxItems) {
        bool cleanedCut = false;
        QString summary = cleanText(m_fields.summary.value_or(QString()),
                                    maxSummaryLength * codeUnitsPerGrapheme, &cleanedCut);
        if (cleanedCut)
            summary = dropLastGrapheme(summary);
        bool cut = false;
        const QString head = leadingGraphemes(summary, maxSummaryLength, &cut);
        if (cut || cleanedCut)
            summary = head.trimmed() + QChar(0x2026);

        NewsItem item;
        item.id = QUuid::createUuid();
        item.title = title;
        item.source = m_source;
        item.date = parseDate(m_fields.date.value_or(QString()));
        item.link = *link;
        if (!summary.isEmpty())
            item.summary = summary;
        if (m_imageURLString)
            item.imageURL = formURL(*m_imageURLString);
        m_items.push_back(std::move(item));
    }

    m_inItem = false;
    m_imageURLString.reset();
    m_imageScore = 0;
}

void RSSParser::considerImage(const std::optional<QString>& text, int score)
{
    if (!text)
        return;
    QString s = decodeEntities(*text).trimmed();
    if (s.isEmpty())
        return;
    if (s.startsWith(u"//"))
        s.prepend(QLatin1StringView("https:"));
    const QString lowered = s.toLower();
    if (!lowered.startsWith(u"http://") && !lowered.startsWith(u"https://"))
        return;
    if (isBeacon(lowered))
        return;
    if (score > m_imageScore) {
        m_imageURLString = s;
        m_imageScore = score;
    }
}

namespace {

// The longest reference worth reading: "&#x10FFFF;" and the named ones below are shorter, so
// a longer run before ";" stays as written without being scanned further.
constexpr qsizetype maxReferenceLength = 12;

// The character a reference at text[0] == '&' stands for, and its length; nothing when it is
// no reference we know or names no character.
std::optional<std::pair<char32_t, qsizetype>> readReference(QStringView text)
{
    static const std::array<std::pair<QLatin1StringView, char16_t>, 14> named{{
        {QLatin1StringView("&lt;"), 0x3C},      {QLatin1StringView("&gt;"), 0x3E},
        {QLatin1StringView("&quot;"), 0x22},    {QLatin1StringView("&apos;"), 0x27},
        {QLatin1StringView("&nbsp;"), 0x20},    {QLatin1StringView("&hellip;"), 0x2026},
        {QLatin1StringView("&mdash;"), 0x2014}, {QLatin1StringView("&ndash;"), 0x2013},
        {QLatin1StringView("&rsquo;"), 0x2019}, {QLatin1StringView("&lsquo;"), 0x2018},
        {QLatin1StringView("&ldquo;"), 0x201C}, {QLatin1StringView("&rdquo;"), 0x201D},
        {QLatin1StringView("&copy;"), 0xA9},    {QLatin1StringView("&amp;"), 0x26},
    }};
    const qsizetype semicolon = text.left(maxReferenceLength).indexOf(QLatin1Char(';'));
    if (semicolon < 2)
        return std::nullopt;
    const QStringView reference = text.left(semicolon + 1);
    for (const auto& [entity, character] : named) {
        if (reference == entity)
            return std::pair{char32_t(character), reference.size()};
    }
    if (reference[1] != QLatin1Char('#') || semicolon < 3)
        return std::nullopt;
    const QStringView digits = reference.mid(2, semicolon - 2);
    const bool hex = digits.startsWith(QLatin1Char('x'));
    const QStringView number = hex ? digits.mid(1) : digits;
    if (number.isEmpty())
        return std::nullopt;
    char32_t code = 0;
    for (const QChar c : number) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        code = code * (hex ? 16 : 10) + char32_t(digit);
        if (code > 0x10FFFF)
            return std::nullopt;
    }
    if (code >= 0xD800 && code <= 0xDFFF)
        return std::nullopt;
    return std::pair{code, reference.size()};
}

void appendCharacter(QString& out, char32_t code)
{
    if (QChar::requiresSurrogates(code)) {
        out += QChar(QChar::highSurrogate(code));
        out += QChar(QChar::lowSurrogate(code));
    } else {
        out += QChar(char16_t(code));
    }
}

// One pass over the text: tags become a space (when `stripTags`), references their
// character, runs of white space one space, leading white space none. Stops once the result
// holds `limit` characters (when it is not negative) and says so through `cut`, so that a
// huge field costs no more than the part that is kept.
QString cleanPass(QStringView text, bool stripTags, qsizetype limit, bool* cut)
{
    QString out;
    out.reserve(limit >= 0 ? std::min(text.size(), limit) : text.size());
    bool pendingSpace = false;
    const auto put = [&](char32_t c) {
        if (QChar::isSpace(c)) {
            pendingSpace = !out.isEmpty();
            return;
        }
        if (pendingSpace)
            out += QLatin1Char(' ');
        pendingSpace = false;
        appendCharacter(out, c);
    };
    const auto emitRaw = [&](char32_t c) { // decoding only: white space kept as it is
        appendCharacter(out, c);
    };
    bool noCloseLeft = false; // no ">" after this point: every later "<" is text
    qsizetype i = 0;
    while (i < text.size()) {
        if (limit >= 0 && out.size() >= limit) {
            if (cut)
                *cut = true;
            return out;
        }
        const QChar c = text[i];
        if (stripTags && c == u'<' && !noCloseLeft) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i + 2);
            noCloseLeft = close < 0;
            if (close > 0) {
                put(U' ');
                i = close + 1;
                continue;
            }
        } else if (c == u'&') {
            if (const auto reference = readReference(text.mid(i))) {
                stripTags ? put(reference->first) : emitRaw(reference->first);
                i += reference->second;
                continue;
            }
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
            stripTags ? put(code) : emitRaw(code);
            i += 2;
            continue;
        }
        stripTags ? put(c.unicode()) : emitRaw(c.unicode());
        ++i;
    }
    if (cut)
        *cut = false;
    return out;
}

} // namespace

QString RSSParser::decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    return cleanPass(text, false, -1, nullptr);
}

QString RSSParser::cleanText(const QString& text, qsizetype limit, bool* cut)
{
    return cleanPass(text, true, limit, cut);
}

std::optional<QString> RSSParser::firstEmbeddedImage(const QString& html)
{
    if (!html.contains(u"<img", Qt::CaseInsensitive))
        return std::nullopt;
    thread_local const std::array patterns{
        QRegularExpression(QStringLiteral(R"re(<img[^>]*?\bsrc\s*=\s*["']([^"']+)["'])re"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(
            QStringLiteral(R"re(<img[^>]*?\bdata-lazy-src\s*=\s*["']([^"']+)["'])re"),
            QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"re(<img[^>]*?\bdata-src\s*=\s*["']([^"']+)["'])re"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    for (const auto& pattern : patterns) {
        for (auto it = pattern.globalMatch(html); it.hasNext();) {
            const QString candidate = decodeEntities(it.next().captured(1)).trimmed();
            const QString lowered = candidate.toLower();
            const bool web = lowered.startsWith(u"http://") || lowered.startsWith(u"https://") ||
                             lowered.startsWith(u"//");
            if (web && !isBeacon(lowered))
                return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> RSSParser::parseDate(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;

    // "EEE, dd MMM yyyy HH:mm:ss" followed by a numeric offset or a zone name; as RFC 822
    // allows, without the weekday or the seconds.
    thread_local const QRegularExpression rfc822(QStringLiteral(
        R"re(^(?:([A-Za-z]{3}), )?(\d{1,2}) ([A-Za-z]{3}) (\d{4}) (\d{1,2}):(\d{1,2})(?::(\d{1,2}))? (\S+)$)re"));
    if (const auto m = rfc822.match(text); m.hasMatch()) {
        const int month = monthFromName(m.captured(3));
        if ((m.hasCaptured(1) && !isWeekdayName(m.captured(1))) || month == 0)
            return std::nullopt;
        return makeDate(m.captured(4).toInt(), month, m.captured(2).toInt(), m.captured(5).toInt(),
                        m.captured(6).toInt(), m.captured(7).toInt(), m.captured(8));
    }

    // "yyyy-MM-dd'T'HH:mm:ss" followed by "Z", "+hh:mm" or "+hhmm".
    thread_local const QRegularExpression iso8601(QStringLiteral(
        R"re(^(\d{4})-(\d{1,2})-(\d{1,2})T(\d{1,2}):(\d{1,2}):(\d{1,2})(Z|[+-]\d{2}:?\d{2})$)re"));
    if (const auto m = iso8601.match(text); m.hasMatch()) {
        return makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                        m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                        m.captured(7));
    }
    return std::nullopt;
}

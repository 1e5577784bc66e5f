#include "services/RSSParser.h"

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

// Thread-local, so concurrent parses never share a compiled pattern.
const QRegularExpression& unicodeSpaces()
{
    thread_local const QRegularExpression re(QStringLiteral("\\s+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    return re;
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

    while (!reader.atEnd()) {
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
    const QString title = cleanText(m_fields.title.value_or(QString()));
    const auto link = formURL(m_fields.link.value_or(QString()));

    if (link && !title.isEmpty()) {
        QString summary = cleanText(m_fields.summary.value_or(QString()));
        bool cut = false;
        const QString head = leadingGraphemes(summary, maxSummaryLength, &cut);
        if (cut)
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

QString RSSParser::decodeEntities(const QString& text)
{
    // "&amp;" goes last, so that text escaped twice comes out decoded once.
    static const std::array<std::pair<QLatin1StringView, QChar>, 14> named{{
        {QLatin1StringView("&lt;"), QChar(0x3C)},
        {QLatin1StringView("&gt;"), QChar(0x3E)},
        {QLatin1StringView("&quot;"), QChar(0x22)},
        {QLatin1StringView("&apos;"), QChar(0x27)},
        {QLatin1StringView("&nbsp;"), QChar(0x20)},
        {QLatin1StringView("&hellip;"), QChar(0x2026)},
        {QLatin1StringView("&mdash;"), QChar(0x2014)},
        {QLatin1StringView("&ndash;"), QChar(0x2013)},
        {QLatin1StringView("&rsquo;"), QChar(0x2019)},
        {QLatin1StringView("&lsquo;"), QChar(0x2018)},
        {QLatin1StringView("&ldquo;"), QChar(0x201C)},
        {QLatin1StringView("&rdquo;"), QChar(0x201D)},
        {QLatin1StringView("&copy;"), QChar(0xA9)},
        {QLatin1StringView("&amp;"), QChar(0x26)},
    }};
    QString out = text;
    if (!out.contains(QLatin1Char('&')))
        return out;
    for (const auto& [entity, character] : named)
        out.replace(entity, QString(character));

    thread_local const QRegularExpression numeric(QStringLiteral("&#(x?[0-9A-Fa-f]+);"));
    std::vector<QRegularExpressionMatch> matches;
    for (auto it = numeric.globalMatch(out); it.hasNext();)
        matches.push_back(it.next());
    // Last to first, so that each replacement leaves the earlier positions in place.
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        const QString group = m->captured(1);
        bool ok = false;
        const qulonglong code = group.startsWith(QLatin1Char('x'))
                                    ? group.mid(1).toULongLong(&ok, 16)
                                    : group.toULongLong(&ok, 10);
        if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            continue;
        const char32_t character = char32_t(code);
        out.replace(m->capturedStart(0), m->capturedLength(0), QString::fromUcs4(&character, 1));
    }
    return out;
}

QString RSSParser::cleanText(const QString& text)
{
    thread_local const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    QString out = text;
    out.replace(tags, QStringLiteral(" "));
    out = decodeEntities(out);
    out.replace(unicodeSpaces(), QStringLiteral(" "));
    return out.trimmed();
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

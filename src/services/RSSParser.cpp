#include "services/RSSParser.h"

#include "platform/ShutdownFlag.h"
#include "services/HtmlEntities.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <string_view>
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

// Whether text whose kind nobody gave is HTML: it holds an end tag ("</b>") or a reference
// ("&amp;", "&#233;") of its own, as markup does and plain text hardly ever.
bool looksLikeMarkup(QStringView text);

// Escapes text for an HTML source, so that reading that source gives the text back.
QString escapedText(QStringView text, bool attribute = false)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1StringView("&amp;");
        else if (c == u'<')
            out += QLatin1StringView("&lt;");
        else if (c == u'>')
            out += QLatin1StringView("&gt;");
        else if (attribute && c == u'"')
            out += QLatin1StringView("&quot;");
        else
            out += c;
    }
    return out;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiAlphanumeric(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}

// Whether a well-formed numeric reference ("&#233;", "&#xE9;") starts at `at`.
bool isNumericReference(std::string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i >= text.size() || text[i] != '#')
        return false;
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;
    const std::size_t digits = i;
    while (i < text.size() && i - digits < 8 &&
           ((text[i] >= '0' && text[i] <= '9') ||
            (hex && ((text[i] >= 'a' && text[i] <= 'f') || (text[i] >= 'A' && text[i] <= 'F')))))
        ++i;
    return i > digits && i < text.size() && text[i] == ';';
}

// The document with every HTML named reference that XML does not know ("&eacute;") written
// as the numeric reference of its characters ("&#233;"), which reads the same in any encoding
// the document declares, and every ampersand that starts no reference escaped. CDATA sections
// and comments are left alone, and so are XML's own five entities and numeric references. One
// pass; the document is copied only when something changes.
QByteArray withHtmlReferencesAsNumbers(const QByteArray& document)
{
    static constexpr std::array<std::string_view, 5> xmlEntities{"amp", "lt", "gt", "quot", "apos"};
    const std::string_view text(document.constData(), std::size_t(document.size()));
    QByteArray out;
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t next = text.find_first_of("<&", i);
        if (next == std::string_view::npos)
            break;
        i = next;
        if (text[i] == '<') {
            std::string_view close;
            std::size_t skip = 0;
            if (text.substr(i, 9) == "<![CDATA[") {
                close = "]]>";
                skip = 9;
            } else if (text.substr(i, 4) == "<!--") {
                close = "-->";
                skip = 4;
            } else {
                ++i;
                continue;
            }
            const std::size_t end = text.find(close, i + skip);
            if (end == std::string_view::npos)
                break;
            i = end + close.size();
            continue;
        }
        const auto replace = [&](std::size_t from, std::size_t to, const QByteArray& with) {
            if (out.isEmpty())
                out.reserve(document.size() + 64);
            out.append(text.data() + copied, qsizetype(from - copied));
            out += with;
            copied = to;
        };
        if (isNumericReference(text, i)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && end - i - 1 <= maxHtmlEntityNameLength &&
               isAsciiAlphanumeric(text[end]))
            ++end;
        if (end >= text.size() || text[end] != ';' || end == i + 1 || !isAsciiLetter(text[i + 1])) {
            // A bare ampersand ("AT&T", "?a=1&b=2") is not a reference: as text it reads as
            // itself, as XML it would end the whole document.
            replace(i, i + 1, QByteArrayLiteral("&amp;"));
            ++i;
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        const bool known =
            std::find(xmlEntities.begin(), xmlEntities.end(), name) != xmlEntities.end();
        if (known) {
            i = end + 1;
            continue;
        }
        if (const auto entity = htmlEntity(name)) {
            QByteArray with = "&#" + QByteArray::number(quint32(entity->first)) + ';';
            if (entity->second != 0)
                with += "&#" + QByteArray::number(quint32(entity->second)) + ';';
            replace(i, end + 1, with);
        } else {
            // A name neither XML nor HTML has shows as written, as a browser shows it.
            replace(i, i + 1, QByteArrayLiteral("&amp;"));
        }
        i = end + 1;
    }
    if (copied == 0)
        return document;
    out.append(text.data() + copied, qsizetype(text.size() - copied));
    return out;
}

// The element's place among an item's titles (in the order of RSSParser::TitleField).
std::optional<int> titleFieldOf(QStringView name)
{
    static constexpr std::array<std::u16string_view, 3> names{u"title", u"dc:title",
                                                              u"media:title"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == QStringView(names[i]))
            return int(i);
    }
    return std::nullopt;
}

bool isSummaryElement(QStringView name)
{
    return name == u"description" || name == u"summary" || name == u"content" || name == u"encoded";
}

// The element's place among an item's dates (in the order of RSSParser::DateField).
std::optional<int> dateFieldOf(QStringView name)
{
    static constexpr std::array<std::u16string_view, 10> names{
        u"pubDate", u"dc:date",  u"dcterms:modified", u"published", u"issued",
        u"updated", u"modified", u"dcterms:issued",   u"created",   u"dcterms:created"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == QStringView(names[i]))
            return int(i);
    }
    return std::nullopt;
}

// The link as written, read against the base it stands under when it is relative.
QString resolvedLink(const QString& text, const QUrl& base)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || base.isEmpty() || !url.isRelative())
        return text;
    return base.resolved(url).toString(QUrl::FullyEncoded);
}

// The namespaces whose elements are the feed's own: RSS 0.90 and 1.0, Atom 0.3 and 1.0. RSS
// 2.0 has none.
bool isFeedNamespace(QStringView uri)
{
    return uri == u"http://purl.org/rss/1.0/" || uri == u"http://my.netscape.com/rdf/simple/0.9/" ||
           uri == u"http://www.w3.org/2005/Atom" || uri == u"http://purl.org/atom/ns#";
}

// The customary prefix of an extension's namespace, under which its elements are matched
// whatever prefix the document binds it to.
std::optional<QLatin1StringView> customaryPrefix(QStringView uri)
{
    static const std::pair<std::u16string_view, QLatin1StringView> prefixes[] = {
        {u"http://purl.org/dc/elements/1.1/", QLatin1StringView("dc")},
        {u"http://purl.org/dc/terms/", QLatin1StringView("dcterms")},
        {u"http://search.yahoo.com/mrss/", QLatin1StringView("media")},
        {u"http://www.itunes.com/dtds/podcast-1.0.dtd", QLatin1StringView("itunes")},
        {u"http://purl.org/rss/1.0/modules/content/", QLatin1StringView("content")},
        {u"http://www.w3.org/2005/Atom", QLatin1StringView("atom")},
        {u"http://www.w3.org/1999/02/22-rdf-syntax-ns#", QLatin1StringView("rdf")},
    };
    for (const auto& [namespaceURI, prefix] : prefixes) {
        if (uri == QStringView(namespaceURI))
            return prefix;
    }
    return std::nullopt;
}

} // namespace

RSSParser::RSSParser(QString source, QUrl documentURL)
    : m_source(std::move(source)), m_bases{std::move(documentURL)}
{
}

void RSSParser::parse(const QByteArray& document)
{
    QXmlStreamReader reader(withHtmlReferencesAsNumbers(document));
    reader.setNamespaceProcessing(false);
    // Entities declared by the document's own DTD are never expanded (no entity bombs, no
    // replacement text from outside); a document that uses one stops there.
    reader.setEntityExpansionLimit(0);

    while (!reader.atEnd() && !ShutdownFlag::stopRequested()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QXmlStreamAttributes attributes = reader.attributes();
            openNamespaces(attributes);
            startElement(reader.qualifiedName(), elementName(reader.qualifiedName()), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            endElement(reader.qualifiedName());
            closeNamespaces();
            break;
        case QXmlStreamReader::Characters: // CDATA sections included
            appendText(reader.text());
            break;
        case QXmlStreamReader::EntityReference:
            // An entity of an external DTD, which is never loaded: keep it as written.
            if (m_fieldDepth == 0)
                break;
            if (reader.text().isEmpty()) {
                const QString written =
                    QLatin1Char('&') + reader.name().toString() + QLatin1Char(';');
                if (m_gather == Gather::markup)
                    m_buffer += escapedText(written);
                else
                    m_buffer += written;
            } else {
                appendText(reader.text());
            }
            break;
        default:
            break;
        }
    }
    m_unfinished = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

void RSSParser::openNamespaces(const QXmlStreamAttributes& attributes)
{
    m_declarationMarks.push_back(m_declaredPrefixes.size());
    for (const auto& attribute : attributes) {
        const QStringView written = attribute.qualifiedName();
        QString prefix;
        if (written.startsWith(u"xmlns:"))
            prefix = written.mid(6).toString();
        else if (written != u"xmlns")
            continue;
        m_namespaces[prefix].push_back(attribute.value().toString());
        m_declaredPrefixes.push_back(std::move(prefix));
    }
}

void RSSParser::closeNamespaces()
{
    if (m_declarationMarks.empty())
        return;
    const std::size_t mark = m_declarationMarks.back();
    m_declarationMarks.pop_back();
    while (m_declaredPrefixes.size() > mark) {
        const auto bound = m_namespaces.find(m_declaredPrefixes.back());
        bound->pop_back();
        if (bound->empty())
            m_namespaces.erase(bound);
        m_declaredPrefixes.pop_back();
    }
}

QString RSSParser::namespaceOf(QStringView prefix) const
{
    const auto bound = m_namespaces.constFind(prefix.toString());
    return bound == m_namespaces.constEnd() ? QString() : bound->back();
}

QString RSSParser::elementName(QStringView written) const
{
    // Unprefixed names are the feed's own whatever the default namespace, as readers take
    // them (old RSS 2.0 feeds declare one of their own).
    const qsizetype colon = written.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return written.toString();
    const QStringView local = written.mid(colon + 1);
    const QString uri = namespaceOf(written.left(colon));
    // A feed's own element under a prefix ("rss:item"); inside an item only in the item's own
    // namespace, so that an Atom link inside an RSS 2.0 item stays "atom:link".
    if (isFeedNamespace(uri) && (!m_inItem || uri == m_itemNamespace))
        return local.toString();
    if (const auto prefix = customaryPrefix(uri))
        return *prefix + QLatin1Char(':') + local.toString();
    // An undeclared prefix, or one bound to a namespace nobody else uses: as written, since
    // feeds use the customary prefixes more reliably than the right URIs.
    return written.toString();
}

void RSSParser::appendText(QStringView text)
{
    if (m_fieldDepth == 0)
        return;
    if (m_gather == Gather::markup)
        m_buffer += escapedText(text);
    else
        m_buffer += text;
}

void RSSParser::startElement(QStringView written, const QString& name,
                             const QXmlStreamAttributes& attributes)
{
    QUrl base = m_bases.back();
    if (const QStringView written = attributes.value(QLatin1StringView("xml:base"));
        !written.isEmpty()) {
        const QUrl relative(written.trimmed().toString());
        base = base.isEmpty() ? relative : base.resolved(relative);
    }
    m_bases.push_back(std::move(base));
    m_names.push_back(name);

    if (m_fieldDepth > 0) {
        // Markup inside a title or summary: written back for the text clean-up to read.
        if (m_gather == Gather::plain)
            return;
        m_buffer += QLatin1Char('<');
        m_buffer += written;
        for (const auto& attribute : attributes) {
            m_buffer += QLatin1Char(' ');
            m_buffer += attribute.qualifiedName();
            m_buffer +=
                QLatin1StringView("=\"") + escapedText(attribute.value(), true) + QLatin1Char('"');
        }
        m_buffer += QLatin1Char('>');
        return;
    }

    if (name == u"item" || name == u"entry") {
        m_inItem = true;
        m_atomEntry = name == u"entry";
        const qsizetype colon = written.indexOf(QLatin1Char(':'));
        m_itemNamespace = namespaceOf(colon < 0 ? QStringView() : written.left(colon));
        m_itemDepth = m_bases.size();
        m_fields = {};
        m_imageURLString.reset();
        m_imageScore = 0;
        return;
    }
    if (!m_inItem)
        return;

    const auto attribute = [&](QLatin1StringView key) -> std::optional<QString> {
        if (!attributes.hasAttribute(key))
            return std::nullopt;
        return attributes.value(key).toString();
    };
    const auto lowered = [&](QLatin1StringView key) {
        return attributes.value(key).trimmed().toString().toLower();
    };

    if (name == u"link") {
        const QString rel = lowered(QLatin1StringView("rel"));
        const bool alternate = rel.isEmpty() || rel == u"alternate" ||
                               rel == u"http://www.iana.org/assignments/relation/alternate";
        if (m_bases.size() == m_itemDepth + 1 && alternate && !m_fields.link &&
            attributes.hasAttribute(QLatin1StringView("href"))) {
            m_fields.link = attribute(QLatin1StringView("href"));
            m_fields.linkBase = m_bases.back();
        }
        if (rel == u"enclosure" && lowered(QLatin1StringView("type")).startsWith(u"image/"))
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

    // The item's own text fields are its children; those of an Atom <source> or of an
    // extension's wrapper belong to something else. Media RSS gives titles to its groups and
    // contents too, which are the item's when it has no other.
    if (m_bases.size() == m_itemDepth + 1 || (name == u"media:title" && inMediaWrapper()))
        startField(name, attributes);
}

bool RSSParser::inMediaWrapper() const
{
    // The element whose start made m_bases k long is m_names[k - 2] (the document's own
    // address comes first): the item is m_names[m_itemDepth - 2], the element being opened
    // the last.
    if (m_itemDepth < 2 || m_names.size() < m_itemDepth)
        return false;
    for (std::size_t i = m_itemDepth - 1; i + 1 < m_names.size(); ++i) {
        if (m_names[i] != u"media:group" && m_names[i] != u"media:content")
            return false;
    }
    return true;
}

void RSSParser::startField(QStringView name, const QXmlStreamAttributes& attributes)
{
    const bool text = titleFieldOf(name) || isSummaryElement(name);
    if (!text && name != u"link" && name != u"guid" && !dateFieldOf(name))
        return;
    m_fieldDepth = m_bases.size();
    m_buffer.clear();
    m_gather = Gather::plain;
    m_base64 = false;
    m_hrefLink = attributes.hasAttribute(QLatin1StringView("href"));
    m_permalinkGuid = true;
    if (name == u"guid") {
        const QStringView permaLink = attributes.value(QLatin1StringView("isPermaLink"));
        // RSS makes a guid a permalink unless it says otherwise.
        m_permalinkGuid =
            permaLink.isEmpty() || permaLink.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
    }
    if (!text)
        return;
    m_reading = Reading::html;
    if (name == u"media:title") {
        // Plain text unless it says it is HTML.
        const bool html = attributes.value(QLatin1StringView("type"))
                              .trimmed()
                              .compare(u"html", Qt::CaseInsensitive) == 0;
        m_gather = html ? Gather::html : Gather::markup;
        return;
    }
    const bool title = titleFieldOf(name).has_value();
    if (!m_atomEntry || name == u"dc:title") {
        // RSS leaves the kind of text open. A summary is HTML, as readers take it; a title is
        // markup only where it shows some ("vector<int>" is text, "<b>x</b>" is not).
        m_gather = Gather::html;
        m_reading = title ? Reading::guess : Reading::html;
        return;
    }
    const QString type = attributes.value(QLatin1StringView("type")).trimmed().toString().toLower();
    const QString mode = attributes.value(QLatin1StringView("mode")).trimmed().toString().toLower();
    const bool html = type == u"html" || type == u"text/html";
    const bool xhtml = type == u"xhtml" || type == u"application/xhtml+xml";
    // Atom 0.3 writes its text as MIME types, Base64 or escaped by its mode; a title that does
    // not say what it is may be either, as in RSS. Atom 1.0's untyped text is text.
    const bool atom03 = m_itemNamespace == u"http://purl.org/atom/ns#" ||
                        attributes.hasAttribute(QLatin1StringView("mode"));
    if (html || xhtml)
        m_reading = Reading::html;
    else if (type.isEmpty() && atom03)
        m_reading = title ? Reading::guess : Reading::html;
    else
        m_reading = Reading::text;
    m_base64 = mode == u"base64";
    // Escaped and Base64 text is gathered as it is (Base64 decoded at the end) and then read
    // by its type, and so is a title whose kind is guessed; inline text is escaped. Child
    // elements are written back as tags either way.
    const bool raw =
        m_base64 || mode == u"escaped" || (html && mode != u"xml") || m_reading == Reading::guess;
    m_gather = raw ? Gather::html : Gather::markup;
}

void RSSParser::endElement(QStringView written)
{
    const QString name = m_names.empty() ? written.toString() : m_names.back();
    if (m_fieldDepth > 0) {
        if (m_bases.size() == m_fieldDepth) {
            endField(name);
            m_fieldDepth = 0;
            m_buffer.clear();
        } else if (m_gather != Gather::plain) {
            m_buffer += QLatin1StringView("</");
            m_buffer += written;
            m_buffer += QLatin1Char('>');
        }
    } else if (m_inItem && m_bases.size() == m_itemDepth && (name == u"item" || name == u"entry")) {
        finishItem();
    }
    if (m_bases.size() > 1)
        m_bases.pop_back();
    if (!m_names.empty())
        m_names.pop_back();
}

void RSSParser::endField(QStringView name)
{
    QString text = m_buffer.trimmed();
    if (m_base64)
        text = QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())).trimmed();
    // Text gathered as it is becomes the HTML source that shows it as its kind says.
    if (m_gather == Gather::html &&
        (m_reading == Reading::text || (m_reading == Reading::guess && !looksLikeMarkup(text))))
        text = escapedText(text);

    if (const auto field = titleFieldOf(name)) {
        if (!m_fields.titles[*field])
            m_fields.titles[*field] = text;
    } else if (name == u"link") {
        if (!m_fields.link && !m_hrefLink) {
            m_fields.link = text;
            m_fields.linkBase = m_bases.back();
        }
    } else if (name == u"guid") {
        const QString lowered = text.left(8).toLower();
        const bool web = lowered.startsWith(u"http://") || lowered.startsWith(u"https://");
        if (!m_fields.permalink && m_permalinkGuid && web) {
            m_fields.permalink = text;
            m_fields.permalinkBase = m_bases.back();
        }
    } else if (const auto field = dateFieldOf(name)) {
        if (!m_fields.dates[*field])
            m_fields.dates[*field] = text;
    } else if (isSummaryElement(name)) {
        if (!m_fields.summary && !text.isEmpty())
            m_fields.summary = text;
        if (m_imageScore <= 1) {
            if (const auto embedded = firstEmbeddedImage(text))
                considerImage(embedded, 2);
        }
    }
}

void RSSParser::finishItem()
{
    // The first title that shows anything, of title, dc:title and media:title.
    QString title;
    for (const auto& written : m_fields.titles) {
        if (!written)
            continue;
        bool titleCut = false;
        title = cleanText(*written, maxTitleCodeUnits, &titleCut);
        if (titleCut)
            title = dropLastGrapheme(title).trimmed() + QChar(0x2026);
        if (!title.isEmpty())
            break;
    }
    // An item without a link of its own is reached through its permanent guid.
    std::optional<QUrl> link;
    if (m_fields.link && !m_fields.link->trimmed().isEmpty())
        link = webURL(resolvedLink(m_fields.link->trimmed(), m_fields.linkBase));
    else if (m_fields.permalink)
        link = webURL(resolvedLink(*m_fields.permalink, m_fields.permalinkBase));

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
        item.date = itemDate();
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

std::optional<QDateTime> RSSParser::itemDate() const
{
    static constexpr std::array rssOrder{pubDate,       dcDate,        dctermsModified, published,
                                         issued,        updated,       modified,        created,
                                         dctermsIssued, dctermsCreated};
    static constexpr std::array atomOrder{published,     issued,        updated, modified,
                                          created,       pubDate,       dcDate,  dctermsModified,
                                          dctermsIssued, dctermsCreated};
    for (const DateField field : m_atomEntry ? atomOrder : rssOrder) {
        if (!m_fields.dates[field] || m_fields.dates[field]->isEmpty())
            continue;
        if (auto date = parseDate(*m_fields.dates[field]))
            return date;
    }
    return std::nullopt;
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

// The longest reference worth reading: "&#x10FFFF;" and the named ones are no longer, so a
// longer run before ";" stays as written without being scanned further.
constexpr qsizetype maxReferenceLength = qsizetype(maxHtmlEntityNameLength) + 2;

struct Reference {
    char32_t first;
    char32_t second; // 0 when the reference stands for one character
    qsizetype length;
};

// The characters a reference at text[0] == '&' stands for, and its length; nothing when it
// is no reference we know or names no character.
std::optional<Reference> readReference(QStringView text)
{
    const qsizetype semicolon = text.left(maxReferenceLength).indexOf(QLatin1Char(';'));
    if (semicolon < 2)
        return std::nullopt;
    const QStringView reference = text.left(semicolon + 1);
    if (reference[1] != QLatin1Char('#')) {
        std::array<char, maxHtmlEntityNameLength> name{};
        const QStringView written = reference.mid(1, semicolon - 1);
        for (qsizetype i = 0; i < written.size(); ++i) {
            const char16_t c = written[i].unicode();
            if (c > 0x7F)
                return std::nullopt;
            name[std::size_t(i)] = char(c);
        }
        const std::string_view key(name.data(), std::size_t(written.size()));
        // A no-break space is shown as a plain one, which lines break at.
        if (key == "nbsp")
            return Reference{U' ', 0, reference.size()};
        if (const auto entity = htmlEntity(key))
            return Reference{entity->first, entity->second, reference.size()};
        return std::nullopt;
    }
    if (semicolon < 3)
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
    return Reference{code, 0, reference.size()};
}

// The name of the tag that starts at text[0] == '<' ("b" for "<b class=x>" and "</B>",
// "script" for "<h:script>"), lower-cased; empty for "<!…>", "<?…>" and the like.
QString tagName(QStringView tag)
{
    qsizetype start = tag.startsWith(u"</") ? 2 : 1;
    qsizetype end = start;
    while (end < tag.size() && (tag[end].isLetterOrNumber() || tag[end] == u':' ||
                                tag[end] == u'-' || tag[end] == u'_' || tag[end] == u'.'))
        ++end;
    QStringView name = tag.mid(start, end - start);
    if (const qsizetype colon = name.lastIndexOf(QLatin1Char(':')); colon >= 0)
        name = name.mid(colon + 1);
    return name.toString().toLower();
}

bool isAsciiLetter(QChar c)
{
    return c.unicode() < 0x80 && isAsciiLetter(char(c.unicode()));
}

// Whether a tag, a declaration or a processing instruction starts at text[at] == '<', as HTML
// reads it: "<" before anything else ("5 < 7", "<3") is text.
bool startsTag(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size())
        return false;
    const QChar next = text[at + 1];
    if (next == u'/')
        return at + 2 < text.size() && isAsciiLetter(text[at + 2]);
    return isAsciiLetter(next) || next == u'!' || next == u'?';
}

bool looksLikeMarkup(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'&' && readReference(text.mid(i)))
            return true;
        if (c == u'<' && text.mid(i, 2) == u"</" && i + 2 < text.size() &&
            isAsciiLetter(text[i + 2])) {
            qsizetype end = i + 3;
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u':' ||
                                         text[end] == u'-' || text[end] == u'_'))
                ++end;
            while (end < text.size() && text[end].isSpace())
                ++end;
            if (end < text.size() && text[end] == u'>')
                return true;
            i = end;
            continue;
        }
        ++i;
    }
    return false;
}

// Tags that sit inside a run of text: they separate nothing, so they leave no space behind.
bool isInlineTag(const QString& name)
{
    static const std::array inlineTags{
        QLatin1StringView("a"),      QLatin1StringView("abbr"), QLatin1StringView("b"),
        QLatin1StringView("bdi"),    QLatin1StringView("bdo"),  QLatin1StringView("big"),
        QLatin1StringView("cite"),   QLatin1StringView("code"), QLatin1StringView("data"),
        QLatin1StringView("del"),    QLatin1StringView("dfn"),  QLatin1StringView("em"),
        QLatin1StringView("font"),   QLatin1StringView("i"),    QLatin1StringView("ins"),
        QLatin1StringView("kbd"),    QLatin1StringView("mark"), QLatin1StringView("nobr"),
        QLatin1StringView("q"),      QLatin1StringView("s"),    QLatin1StringView("samp"),
        QLatin1StringView("small"),  QLatin1StringView("span"), QLatin1StringView("strike"),
        QLatin1StringView("strong"), QLatin1StringView("sub"),  QLatin1StringView("sup"),
        QLatin1StringView("time"),   QLatin1StringView("tt"),   QLatin1StringView("u"),
        QLatin1StringView("var"),    QLatin1StringView("wbr"),
    };
    return std::find(inlineTags.begin(), inlineTags.end(), name) != inlineTags.end();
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
        if (stripTags && c == u'<' && text.mid(i, 4) == u"<!--") {
            // A comment, which may hold ">" itself; one left open hides the rest.
            const qsizetype close = text.indexOf(QLatin1StringView("-->"), i + 4);
            if (close < 0)
                break;
            put(U' ');
            i = close + 3;
            continue;
        }
        if (stripTags && c == u'<' && !noCloseLeft && startsTag(text, i)) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i + 2);
            noCloseLeft = close < 0;
            if (close > 0) {
                const QStringView tag = text.mid(i, close + 1 - i);
                const QString name = tagName(tag);
                i = close + 1;
                if ((name == u"script" || name == u"style") && !tag.startsWith(u"</") &&
                    !tag.endsWith(u"/>")) {
                    // A program or a style sheet is never text; one left open hides the rest.
                    const qsizetype end = text.indexOf(QLatin1StringView("</"), i);
                    qsizetype after = end;
                    while (after >= 0 && tagName(text.mid(after)) != name)
                        after = text.indexOf(QLatin1StringView("</"), after + 2);
                    const qsizetype endClose =
                        after < 0 ? -1 : text.indexOf(QLatin1Char('>'), after);
                    if (endClose < 0)
                        break;
                    i = endClose + 1;
                }
                if (!isInlineTag(name))
                    put(U' ');
                continue;
            }
        } else if (c == u'&') {
            if (const auto reference = readReference(text.mid(i))) {
                stripTags ? put(reference->first) : emitRaw(reference->first);
                if (reference->second != 0)
                    stripTags ? put(reference->second) : emitRaw(reference->second);
                i += reference->length;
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

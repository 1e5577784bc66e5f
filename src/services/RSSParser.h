#pragma once

#include "model/NewsTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <vector>

class QXmlStreamAttributes;

// Turns one RSS 2.0, RSS 1.0 or Atom document into news items: the `item` and `entry`
// elements with their title, link, date, summary and best picture (enclosures, media
// extensions, podcast artwork, or the first picture in the item's HTML).
//
// Elements are matched by namespace: the feed's own (none for RSS 2.0, RSS 1.0's, Atom's) by
// their local name, whatever prefix they are written with; those of the common extensions by
// their customary prefix ("media:content" for any prefix bound to Media RSS). An unprefixed
// name is the feed's own whatever the default namespace, and a prefix nobody declared, or
// bound to a namespace nobody else uses, is matched as written, since feeds use the customary
// prefixes more reliably than the right namespace URIs. The document is never allowed to reach
// outside itself: external entities are not loaded and entities that its DTD declares are not
// expanded (their use ends the parse like any other fault). HTML's named references
// ("&eacute;"), which many feeds write although XML does not know them, are read as the
// characters they stand for.
//
// Titles and summaries come out as a reader shows them: Atom "html" text and RSS summaries are
// HTML, Atom "text" (and Atom 0.3 "text/plain") is shown as written, Atom "xhtml" is markup
// inside the document; Atom 0.3 Base64 text is decoded first and then read by its type. A title
// that does not say what it is (RSS, Dublin Core, untyped Atom 0.3) is HTML only where it holds
// an end tag or a reference of its own, so that "vector<int>" keeps its brackets. An entry's link
// is its alternate link, resolved against xml:base and the document's own address; an item without
// a link is reached through a permalink guid. The title is the first that shows anything of title,
// dc:title and media:title (the item's own, or that of its media group or content). The date is the
// first readable one of pubDate, dc:date and dcterms:modified for RSS, of published and updated
// (Atom 0.3: issued, modified and created) for Atom, each kind falling back on the other's, and
// then on dcterms:issued and dcterms:created. Only http and https item links are kept; text
// fields are read only as far as they are shown, and a document keeps at most its first 200
// items. A fault stops the parse; the items finished before it are kept, the half-read one is
// lost. A document that ends before its root element does is `unfinished`.
//
// One parser serves one document on one thread; the static text operations are safe from
// any thread.
class RSSParser {
public:
    // `documentURL`, when given, is where the document was fetched from: relative links are
    // read against it.
    explicit RSSParser(QString source, QUrl documentURL = {});

    // Runs the document through the parser; never throws.
    void parse(const QByteArray& document);
    // The finished items in document order.
    const std::vector<NewsItem>& items() const { return m_items; }
    // The document broke off before its end (a transfer cut short): its items are only the
    // first part of the feed and must not stand in for the whole of it.
    bool unfinished() const { return m_unfinished; }

    // Decodes HTML's named references ("&nbsp;" as a plain space) and numeric character
    // references; anything it does not know, or a reference to a code point that cannot be a
    // character, stays as written.
    static QString decodeEntities(const QString& text);
    // Reads the text as HTML: strips tags (a space for each, none for inline ones such as <b>
    // and <a>; comments and the content of <script> and <style> go too), decodes entities,
    // collapses white space and trims. A "<" that starts no tag ("5 < 7") is text. Tags go
    // first, so markup that was escaped once shows as text. With a `limit`,
    // reading stops once the result holds that many UTF-16 units, and `cut` says whether it
    // did.
    static QString cleanText(const QString& text, qsizetype limit = -1, bool* cut = nullptr);
    // The first http, https or protocol-relative picture of an <img> tag (src, then
    // data-lazy-src, then data-src), entity-decoded and trimmed.
    static std::optional<QString> firstEmbeddedImage(const QString& html);
    // The date forms feeds publish, read in the zone they name and returned in UTC:
    // - RFC 822 and its relatives ("Tue, 05 Mar 2024 10:30:00 +0100"): weekday (which is not
    //   checked), seconds and time optional, two-digit years (70 to 99 in the 1900s), month
    //   names in any letter case, dashes as in "05-Mar-24", commas as in "Fri,24 Nov" and
    //   "13 Feb, 2012"; a zone of RFC 822, a common abbreviation such as "CET", "BST", "PT"
    //   or "AT", an offset such as "+01:00" or "GMT+1";
    // - ISO 8601 and W3C dates ("2024-03-05T10:30:00.25+01:00"), also date only, year and
    //   month, and year alone, which stand for midnight UTC;
    // - JavaScript's ("Thu Aug 30 2012 17:26:16 GMT+0200 (CEST)");
    // - asctime ("Sun Jan  4 16:29:06 2004").
    // A time that names no zone is read in UTC, as HTTP reads asctime.
    static std::optional<QDateTime> parseDate(const QString& text);

private:
    // The dates an item may carry, by element.
    enum DateField {
        pubDate,
        dcDate,
        dctermsModified,
        published,
        issued,
        updated,
        modified,
        dctermsIssued,
        created, // Atom 0.3
        dctermsCreated,
        dateFieldCount
    };
    // The titles an item may carry, by element: title, then dc:title, then media:title.
    enum TitleField { titleElement, dcTitle, mediaTitle, titleFieldCount };
    // The text fields of the item being read; each is set once, by its first occurrence.
    struct Fields {
        std::optional<QString> titles[titleFieldCount]; // HTML source
        std::optional<QString> link;
        QUrl linkBase;
        std::optional<QString> dates[dateFieldCount];
        std::optional<QString> summary;   // HTML source
        std::optional<QString> permalink; // a guid that is the item's address
        QUrl permalinkBase;
    };
    // How the text of the element being read is gathered.
    // How text gathered as it is (Gather::html) is read at the end of its element.
    enum class Reading {
        html,  // as HTML
        text,  // as plain text, shown as written
        guess, // as HTML where it looks like some, else as text
    };
    enum class Gather {
        plain,  // its text alone (links, dates, guids)
        html,   // HTML source: text as it is, child elements written back as tags
        markup, // text escaped, child elements written back as tags: text or XHTML as HTML
    };

    // `written` is the element's name as the document writes it, `name` the one it is
    // matched by (elementName).
    void startElement(QStringView written, const QString& name,
                      const QXmlStreamAttributes& attributes);
    void endElement(QStringView written);
    // The namespaces the element declares, in force until its end.
    void openNamespaces(const QXmlStreamAttributes& attributes);
    void closeNamespaces();
    // The namespace a prefix stands for where the parse is; empty when none is declared.
    QString namespaceOf(QStringView prefix) const;
    // The name an element is matched by: a feed's own element by its local name, an
    // extension's under its customary prefix ("media:content" for any prefix of Media RSS),
    // anything else as written.
    QString elementName(QStringView written) const;
    // The element being opened is a media:title inside the item's media:group or
    // media:content.
    bool inMediaWrapper() const;
    void startField(QStringView name, const QXmlStreamAttributes& attributes);
    void endField(QStringView name);
    void appendText(QStringView text);
    void finishItem();
    // The first readable date of the item's date fields, in the order its kind gives them.
    std::optional<QDateTime> itemDate() const;
    void considerImage(const std::optional<QString>& text, int score);

    QString m_source;
    std::vector<NewsItem> m_items;
    bool m_unfinished = false;
    // The base address of every open element, the document's own address below them.
    std::vector<QUrl> m_bases;
    Fields m_fields;
    bool m_inItem = false;
    bool m_atomEntry = false;
    QString m_itemNamespace; // of the item element
    // The names (elementName) of the open elements, outermost first.
    std::vector<QString> m_names;
    // Each prefix's namespaces, innermost last ("" for the default namespace); the prefixes
    // declared by the open elements, and where each element's declarations start.
    QHash<QString, std::vector<QString>> m_namespaces;
    std::vector<QString> m_declaredPrefixes;
    std::vector<std::size_t> m_declarationMarks;
    std::size_t m_itemDepth = 0; // of the item element in m_bases
    // The field element being read, if any: what it is and how its text is gathered.
    std::size_t m_fieldDepth = 0; // 0: none
    Gather m_gather = Gather::plain;
    bool m_base64 = false;
    Reading m_reading = Reading::html;
    bool m_hrefLink = false;     // a link element that gave its address as an attribute
    bool m_permalinkGuid = true; // isPermaLink of a guid
    QString m_buffer;
    std::optional<QString> m_imageURLString;
    int m_imageScore = 0; // 3 enclosure or media content, 2 artwork or embedded, 1 thumbnail
};

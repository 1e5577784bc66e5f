#pragma once

#include "model/NewsTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

class QXmlStreamAttributes;

// Turns one RSS 2.0, RSS 1.0 or Atom document into news items: the `item` and `entry`
// elements with their title, link, date, summary and best picture (enclosures, media
// extensions, podcast artwork, or the first picture in the item's HTML).
//
// Element names are matched as written, prefix included ("media:content"), since feeds use
// the customary prefixes far more reliably than the right namespace URIs. The document is
// never allowed to reach outside itself: external entities are not loaded and entities that
// its DTD declares are not expanded (their use ends the parse like any other fault).
// Only http and https item links are kept; text fields are read only as far as they are
// shown, and a document keeps at most its first 200 items. A fault stops the parse; the items finished before it are kept, the half-read one is lost.
//
// One parser serves one document on one thread; the static text operations are safe from
// any thread.
class RSSParser {
public:
    explicit RSSParser(QString source);

    // Runs the document through the parser; never throws.
    void parse(const QByteArray& document);
    // The finished items in document order.
    const std::vector<NewsItem>& items() const { return m_items; }

    // Decodes the common named entities and numeric character references; anything it does
    // not know, or a reference to a code point that cannot be a character, stays as written.
    static QString decodeEntities(const QString& text);
    // Strips tags, decodes entities, collapses white space and trims. Tags go first, so
    // markup that was escaped once shows as text. With a `limit`, reading stops once the
    // result holds that many UTF-16 units, and `cut` says whether it did.
    static QString cleanText(const QString& text, qsizetype limit = -1, bool* cut = nullptr);
    // The first http, https or protocol-relative picture of an <img> tag (src, then
    // data-lazy-src, then data-src), entity-decoded and trimmed.
    static std::optional<QString> firstEmbeddedImage(const QString& html);
    // RFC 822 dates ("Tue, 05 Mar 2024 10:30:00 +0100", weekday and seconds optional; a zone
    // of RFC 822, a common abbreviation such as "CET" or "BST", or an offset such as "+01:00"
    // or "GMT+1") and ISO 8601 dates without fractional seconds ("2024-03-05T10:30:00Z",
    // "…+01:00", "…+0100"), read in the zone they name and returned in UTC.
    static std::optional<QDateTime> parseDate(const QString& text);

private:
    // The text fields of the item being read; each is set once, by its first occurrence.
    struct Fields {
        std::optional<QString> title;
        std::optional<QString> link;
        std::optional<QString> date;
        std::optional<QString> summary;
    };

    void startElement(QStringView name, const QXmlStreamAttributes& attributes);
    void endElement(QStringView name);
    void finishItem();
    void considerImage(const std::optional<QString>& text, int score);

    QString m_source;
    std::vector<NewsItem> m_items;
    Fields m_fields;
    QString m_buffer;
    bool m_inItem = false;
    std::optional<QString> m_imageURLString;
    int m_imageScore = 0; // 3 enclosure or media content, 2 artwork or embedded, 1 thumbnail
};

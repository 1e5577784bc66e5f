#include "services/RSSParser.h"

#include "FixtureServer.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

namespace {

std::vector<NewsItem> parse(const QByteArray& document, const QString& source = "Feed")
{
    RSSParser parser(source);
    parser.parse(document);
    return parser.items();
}

std::vector<NewsItem> parseFixture(const QString& name, const QString& source = "Feed")
{
    return parse(FixtureServer::fixture("news/" + name), source);
}

QByteArray rssWithItem(const QByteArray& itemBody)
{
    return "<rss version=\"2.0\"><channel><title>T</title><item>" + itemBody +
           "</item></channel></rss>";
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

std::optional<QString> imageOf(const NewsItem& item)
{
    if (!item.imageURL)
        return std::nullopt;
    return item.imageURL->toString();
}

} // namespace

TEST(RSSParser, Rss2ItemsPicturesAndDroppedItems)
{
    const auto items = parseFixture("rss2.xml", "Harbour Gazette");

    struct Expected {
        const char* title;
        const char* link;
        std::optional<QString> image;
    };
    const std::vector<Expected> expected{
        // Escaped HTML in the description: its first picture, entities in the URL decoded.
        {"Ferry timetable changes & new routes", "https://gazette.example/ferry",
         "https://gazette.example/img/ferry.jpg?w=640&h=480"},
        // A picture enclosure beats an earlier thumbnail; of two enclosures the first stays.
        {"Thumbnail loses to enclosure", "https://gazette.example/thumb",
         "https://gazette.example/img/big.png"},
        // Artwork before the description: the embedded picture does not replace it.
        {"Podcast artwork first", "https://gazette.example/pod-1",
         "https://gazette.example/img/artwork.jpg"},
        // Embedded picture before the artwork: an equal score does not replace it.
        {"Embedded picture first", "https://gazette.example/pod-2",
         "https://gazette.example/img/inline.jpg"},
        {"Audio enclosure", "https://gazette.example/audio", std::nullopt},
        // No type: the extension decides, in any letter case; the URL keeps its case.
        {"Untyped enclosure", "https://gazette.example/webp",
         "https://gazette.example/img/Picture.WEBP?v=2"},
        {"Protocol-relative media", "https://gazette.example/relative",
         "https://cdn.gazette.example/img/wide.jpg"},
        // The redirect service's beacon is skipped; "data-src" is found by the src pattern.
        {"Tracking beacon skipped", "https://gazette.example/beacon",
         "https://gazette.example/img/lazy.jpg"},
        // Dropped: no link, a blank title, a link that is not a URL.
    };

    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(items[i].title, expected[i].title);
        EXPECT_EQ(items[i].link, QUrl(expected[i].link));
        EXPECT_EQ(imageOf(items[i]), expected[i].image);
        EXPECT_EQ(items[i].source, "Harbour Gazette");
        EXPECT_FALSE(items[i].id.isNull());
        EXPECT_FALSE(items[i].points || items[i].commentCount || items[i].author ||
                     items[i].domain || items[i].hnID || items[i].hnComments);
    }
    EXPECT_NE(items[0].id, items[1].id);

    // Tags go before entities are decoded (inline ones without a space); a prefixed
    // "content:encoded" is not read.
    EXPECT_EQ(items[0].summary, "The harbour ferry runs later from Monday.");
    EXPECT_EQ(items[0].date, utc(2024, 3, 5, 10, 30));
    EXPECT_EQ(items[1].date, std::nullopt);
    EXPECT_EQ(items[1].summary, std::nullopt);
}

TEST(RSSParser, Rss1Items)
{
    const auto items = parseFixture("rss1.xml");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, "First frost in the valley");
    EXPECT_EQ(items[0].link, QUrl("https://almanac.example/frost"));
    EXPECT_EQ(items[0].summary, "Gardeners should cover their dahlias tonight.");
    EXPECT_EQ(items[0].date, utc(2024, 10, 12, 6, 0)); // dc:date
    EXPECT_EQ(items[1].date, std::nullopt);
    EXPECT_EQ(items[1].title, QString::fromUtf8("Caf\u00e9 at the autumn fair"));
    EXPECT_EQ(items[1].summary,
              QString::fromUtf8("The fair opens on Saturday with a caf\u00e9 in the old barn."));
}

TEST(RSSParser, AtomEntries)
{
    const auto items = parseFixture("atom.xml");
    ASSERT_EQ(items.size(), 2u);

    EXPECT_EQ(items[0].title, "Comet C/2024 brightens");
    EXPECT_EQ(items[0].link, QUrl("https://observatory.example/comet"));
    EXPECT_EQ(imageOf(items[0]), "https://observatory.example/img/comet.jpg");
    EXPECT_EQ(items[0].date, utc(2024, 3, 5, 8, 15)); // "published" comes first
    EXPECT_EQ(items[0].summary, "The comet is now visible with binoculars."); // first non-empty

    // The alternate link, not the first one.
    EXPECT_EQ(items[1].link, QUrl("https://observatory.example/meteors"));
    EXPECT_EQ(items[1].date, utc(2024, 3, 5, 3, 0));
    EXPECT_EQ(items[1].summary, "Expect forty meteors an hour.");
    EXPECT_EQ(items[1].imageURL, std::nullopt);
}

TEST(RSSParser, KeepsItemsFinishedBeforeAFault)
{
    const auto truncated = parseFixture("truncated.xml");
    ASSERT_EQ(truncated.size(), 2u);
    EXPECT_EQ(truncated[0].title, "One");
    EXPECT_EQ(truncated[1].title, "Two");

    const auto malformed = parse("<rss><item><title>A</title><link>https://a.example/</link>"
                                 "</item><item><title>B</title></link></item></rss>");
    ASSERT_EQ(malformed.size(), 1u);
    EXPECT_EQ(malformed[0].title, "A");

    EXPECT_TRUE(parse("").empty());
    EXPECT_TRUE(parse("not xml at all").empty());
}

// One line per item: title, link, date and summary (and picture when there is one), so that a
// mismatch shows the whole feed.
std::vector<std::string> itemLines(const std::vector<NewsItem>& items)
{
    std::vector<std::string> lines;
    for (const auto& item : items) {
        QString line = item.title + " | " + item.link.toString() + " | " +
                       (item.date ? item.date->toString(Qt::ISODate) : "-") + " | " +
                       item.summary.value_or("-");
        if (item.imageURL)
            line += " | " + item.imageURL->toString();
        lines.push_back(line.toStdString());
    }
    return lines;
}

// An expected line; links are written as QUrl reads them back.
std::string itemLine(const char* title, const char* link, const char* date,
                     const char* summary = "-")
{
    return (QString::fromUtf8(title) + " | " + QUrl(QString::fromUtf8(link)).toString() + " | " +
            date + " | " + QString::fromUtf8(summary))
        .toStdString();
}

TEST(RSSParser, FeedsAsTheyArePublished)
{
    struct Case {
        const char* fixture;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        // HTML's named references, written raw where XML knows none; later items survive.
        {"entities-rss.xml",
         {itemLine("Café crème – the price goes up", "https://journal.example/2024/03/café",
                   "2024-03-05T06:00:00Z", "Prices rose by 3 % in March — the most since 2011."),
          itemLine("It’s the “new normal”, says the mayor…",
                   "https://journal.example/2024/03/mayor", "2024-03-05T05:00:00Z",
                   "Written éscaped in CDATA & still HTML."),
          itemLine("½ price × 2 ≠ € 5 – © ® ™", "https://journal.example/2024/03/maths", "-",
                   "Later items survive & decode: é")}},
        // Atom text is shown as written, entities in CDATA included; Atom HTML is decoded once.
        {"entities-atom.xml",
         {itemLine("Zürich – new line opens", "https://tram.example/zürich", "2024-03-05T10:00:00Z",
                   "The line runs every 7 minutes…"),
          itemLine("München & Wien", "https://tram.example/munich", "2024-03-05T09:00:00Z",
                   "Fares — unchanged"),
          itemLine("Written as text: &eacute; stays <b>as is</b>", "https://tram.example/text",
                   "2024-03-05T08:00:00Z", "CDATA text keeps &eacute; as written")}},
        // XHTML titles and content, scripts, style sheets and comments, inline markup.
        {"atom-text-types.xml",
         {itemLine("A quiet & bold face: 1 < 2", "https://foundry.example/quiet",
                   "2024-03-05T11:00:00Z", "First paragraph. Second line.") +
              " | https://foundry.example/img/a.png",
          itemLine("Prefixed xhtml title", "https://foundry.example/prefixed",
                   "2024-03-05T10:00:00Z"),
          itemLine("Safe title", "https://foundry.example/script", "2024-03-05T09:00:00Z",
                   "Kerning matters a lot."),
          itemLine("Serif versus sans", "https://foundry.example/inline", "2024-03-05T08:00:00Z")}},
        // Atom 0.3: Base64 and escaped text, "issued" before "modified".
        {"atom03-base64.xml",
         {itemLine("Café & crème", "https://oldblog.example/2004/01/cafe", "2004-01-04T16:29:06Z",
                   "Café au lait"),
          itemLine("Escaped & bold", "https://oldblog.example/2004/01/escaped",
                   "2004-01-03T10:00:00Z")}},
        // The alternate link or the one without rel, read against xml:base; an entry with
        // only an enclosure has no page to open; a shared entry's <source> is not the entry.
        {"atom-links.xml",
         {itemLine("Episode 12: enclosure first", "https://podcast.example/episodes/12-night-buses",
                   "2024-03-05T11:00:00Z"),
          itemLine("Episode 11: a link without rel", "https://podcast.example/feeds/episodes/11",
                   "2024-03-04T11:00:00Z"),
          itemLine("Episode 10: base on the link itself", "https://mirror.example/a/10",
                   "2024-03-03T11:00:00Z"),
          itemLine("Episode 8: shared from another feed", "https://podcast.example/episodes/8",
                   "2024-03-01T11:00:00Z")}},
        {"dc-date-rdf.xml",
         {itemLine("Kernel 6.8 released", "https://slashnotes.example/1", "2024-03-05T09:15:00Z"),
          itemLine("Only a modified date", "https://slashnotes.example/2",
                   "2024-03-04T23:00:00Z")}},
        {"dc-date-rss2.xml",
         {itemLine("Date from dc:date", "https://parish.example/1", "2024-03-05T10:00:00Z"),
          itemLine("pubDate before dc:date in rank, not in place", "https://parish.example/2",
                   "2024-03-04T08:00:00Z"),
          itemLine("An unreadable pubDate falls back to dc:date", "https://parish.example/3",
                   "2024-03-03T08:00:00Z")}},
        // Ampersands that start no reference, in text and in links, and names no one declared.
        {"bare-ampersands.xml",
         {itemLine("AT&T and T-Mobile trade spectrum", "https://wire.example/story?id=7&ref=rss",
                   "-", "Q&A with the regulator: \"R&D spending &c. stays flat\""),
          itemLine("Tom & Jerry &foo; return", "https://wire.example/story?id=8&ref=rss", "-",
                   "A name no one declared shows as written — —")}},
        // Permanent guids stand in for a missing link; other guids do not.
        {"guid-only.xml",
         {itemLine("A permalink guid", "https://quiet.example/posts/permalink", "-"),
          itemLine("A guid that is a URL, isPermaLink left out",
                   "https://quiet.example/posts/default", "-"),
          itemLine("The link beats the guid", "https://quiet.example/posts/link", "-"),
          itemLine("An empty link leaves the guid", "https://quiet.example/posts/empty-link",
                   "-")}},
        // RSS 1.0 and Atom written with prefixes and no default namespace; Media RSS under a
        // prefix of the feed's own choosing.
        {"prefixed-rss1.xml",
         {itemLine("Bridge reopens after repairs", "https://observer.example/bridge",
                   "2024-05-06T05:30:00Z", "Traffic returns to the old bridge on Monday.") +
              " | https://observer.example/img/bridge.jpg",
          itemLine("Library extends its hours", "https://observer.example/library",
                   "2024-05-05T18:00:00Z")}},
        {"prefixed-atom.xml",
         {itemLine("Restoring a 1962 bus", "https://video.example/watch?v=abc123",
                   "2024-05-06T08:00:00Z") +
          " | https://img.video.example/vi/abc123/hq.jpg"}},
        // dc:title and media:title (the item's own, or its media content's) stand in for a
        // missing or blank title; media:title is plain text unless it says otherwise.
        {"title-fallbacks.xml",
         {itemLine("Only a Dublin Core title", "https://gallery.example/dc",
                   "2024-05-06T09:00:00Z"),
          itemLine("Watercolours <1900> & after", "https://gallery.example/media", "-") +
              " | https://gallery.example/img/water.jpg",
          itemLine("Oil on canvas", "https://gallery.example/content-title", "-") +
              " | https://gallery.example/img/oil.jpg",
          itemLine("The item's own title", "https://gallery.example/own", "-"),
          itemLine("A blank title gives way", "https://gallery.example/blank", "-")}},
        // dcterms:issued and dcterms:created, and Atom 0.3's created, after every other date.
        {"date-fallbacks.xml",
         {itemLine("Issued only", "https://repository.example/1", "2024-05-06T10:00:00Z"),
          itemLine("Created only", "https://repository.example/2", "2024-05-05T08:00:00Z"),
          itemLine("Modified beats created", "https://repository.example/3",
                   "2024-05-04T10:00:00Z"),
          itemLine("An unreadable pubDate falls back to issued", "https://repository.example/4",
                   "2024-05-03T00:00:00Z")}},
        {"atom03-created.xml",
         {itemLine("Created only", "https://diary.example/2004/07/created", "2004-07-08T21:56:58Z"),
          itemLine("Modified before created", "https://diary.example/2004/07/modified",
                   "2004-07-07T12:00:00Z")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(itemLines(parseFixture(c.fixture)), c.expected);
    }
}

// Titles as a reader shows them: markup is read where the title is markup, brackets that are
// text stay, programs and style sheets never show, Base64 is decoded and then read by its type.
TEST(RSSParser, TitlesAreReadAsTheKindOfTextTheyAre)
{
    enum Format { rss, atom, atom03 };
    struct Case {
        Format format;
        QByteArray title; // the title element as written
        const char* expected;
    };
    const Case cases[] = {
        // RSS says nothing of its kind: text unless it holds an end tag or a reference.
        {rss, "<title>Using vector&lt;int&gt; in C++</title>", "Using vector<int> in C++"},
        {rss, "<title>5 &lt; 7 and 9 &gt; 3</title>", "5 < 7 and 9 > 3"},
        {rss, "<title>The &lt;dialog&gt; element, explained</title>",
         "The <dialog> element, explained"},
        {rss, "<title>Map&lt;K, V&gt; in five minutes</title>", "Map<K, V> in five minutes"},
        {rss, "<title><![CDATA[Why <script> tags block rendering]]></title>",
         "Why <script> tags block rendering"},
        {rss, "<title>&lt;b&gt;Bold&lt;/b&gt; move</title>", "Bold move"},
        {rss, "<title>Tom &amp;amp; Jerry &lt;3</title>", "Tom & Jerry <3"},
        {rss,
         "<title>&lt;script&gt;alert(1)&lt;/script&gt;Safe &lt;style&gt;b{}&lt;/style&gt;title"
         "</title>",
         "Safe title"},
        {rss, "<dc:title>List&lt;T&gt; and friends</dc:title>", "List<T> and friends"},
        // Atom says it.
        {atom, "<title type=\"html\">An &lt;em&gt;important&lt;/em&gt; change</title>",
         "An important change"},
        {atom, "<title type=\"html\">5 &lt; 7, &lt;em&gt;always&lt;/em&gt;</title>",
         "5 < 7, always"},
        {atom,
         "<title type=\"html\">&lt;script&gt;alert(1)&lt;/script&gt;Safe&lt;SCRIPT "
         "src=x&gt;&lt;/SCRIPT&gt; title</title>",
         "Safe title"},
        {atom, "<title type=\"text\">Closing &lt;/div&gt; &amp;amp; vector&lt;int&gt;</title>",
         "Closing </div> &amp; vector<int>"},
        {atom, "<title>Map&lt;K, V&gt;</title>", "Map<K, V>"},
        // Atom 0.3: MIME types and modes.
        {atom03, "<title type=\"text/plain\" mode=\"escaped\">Closing &lt;/div&gt; tags</title>",
         "Closing </div> tags"},
        {atom03, "<title type=\"text/plain\">Using vector&lt;int&gt;</title>", "Using vector<int>"},
        {atom03, "<title type=\"text/html\" mode=\"escaped\">&lt;b&gt;Bold&lt;/b&gt;</title>",
         "Bold"},
        {atom03, "<title>&lt;em&gt;Escaped&lt;/em&gt; once, vector&lt;int&gt;</title>",
         "Escaped once, vector"},
        {atom03, "<title>Serif <em>versus</em> sans</title>", "Serif versus sans"},
        {atom03, "<title>Using vector&lt;int&gt;</title>", "Using vector<int>"},
        {atom03, "<title mode=\"base64\">RXhhbXBsZSA8Yj5BdG9tPC9iPg==</title>", "Example Atom"},
        {atom03, "<title type=\"text/html\" mode=\"base64\">RXhhbXBsZSA8Yj5BdG9tPC9iPg==</title>",
         "Example Atom"},
        {atom03, "<title type=\"text/plain\" mode=\"base64\">RXhhbXBsZSA8Yj5BdG9tPC9iPg==</title>",
         "Example <b>Atom</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QByteArray document;
        switch (c.format) {
        case rss:
            document = "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                       "<channel><item>" +
                       c.title + "<link>https://a.example/</link></item></channel></rss>";
            break;
        case atom:
            document = "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry>" + c.title +
                       "<link href=\"https://a.example/\"/></entry></feed>";
            break;
        case atom03:
            document = "<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\"><entry>" +
                       c.title +
                       "<link rel=\"alternate\" href=\"https://a.example/\"/></entry></feed>";
            break;
        }
        const auto items = parse(document);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].title.toStdString(), c.expected);
    }
}

// Summaries are HTML, as readers take them, and a "<" that starts no tag stays.
TEST(RSSParser, SummariesAreHtml)
{
    const auto items = parse(rssWithItem(
        "<title>T</title><link>https://a.example/</link>"
        "<description>5 &lt; 7 and &lt;b&gt;bold&lt;/b&gt; &lt;int&gt; text</description>"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].summary, "5 < 7 and bold text");
    const auto plain =
        parse("<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\"><entry><title>T</title>"
              "<link rel=\"alternate\" href=\"https://a.example/\"/>"
              "<summary type=\"text/plain\" mode=\"escaped\">Use &lt;br&gt; here</summary>"
              "</entry></feed>");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].summary, "Use <br> here");
}

TEST(RSSParser, ADocumentThatBreaksOffIsUnfinished)
{
    const QByteArray head = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>C</title>"
                            "<item><title>One</title><link>https://a.example/1</link></item>";
    struct Case {
        const char* name;
        QByteArray document;
        bool unfinished;
        std::size_t items;
    };
    const std::vector<Case> cases{
        {"fixture cut in a link", FixtureServer::fixture("news/truncated.xml"), true, 2},
        {"cut between items", head, true, 1},
        {"cut in a tag", head + "<item><tit", true, 1},
        {"cut in CDATA", head + "<item><title><![CDATA[Two", true, 1},
        {"cut in a reference", head + "<item><title>Caf&eac", true, 1},
        {"complete", head + "</channel></rss>\n", false, 1},
        {"malformed, not cut", head + "<item></link></item></channel></rss>", false, 1},
        {"HTML page", "<html><body><p>Moved</body></html>", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RSSParser parser("Feed");
        parser.parse(c.document);
        EXPECT_EQ(parser.unfinished(), c.unfinished);
        EXPECT_EQ(parser.items().size(), c.items);
    }
}

TEST(RSSParser, RelativeLinksReadAgainstTheDocumentsAddress)
{
    const QByteArray document = "<rss><channel><item><title>Relative</title>"
                                "<link>/2024/03/story?id=1</link></item>"
                                "<item xml:base=\"sub/\"><title>Under a base</title>"
                                "<link>story</link></item></channel></rss>";
    RSSParser parser("Feed", QUrl("https://news.example/feeds/main.xml"));
    parser.parse(document);
    ASSERT_EQ(parser.items().size(), 2u);
    EXPECT_EQ(parser.items()[0].link, QUrl("https://news.example/2024/03/story?id=1"));
    EXPECT_EQ(parser.items()[1].link, QUrl("https://news.example/feeds/sub/story"));

    // Without an address a relative link leads nowhere.
    EXPECT_TRUE(parse(document).empty());
}

TEST(RSSParser, DocumentTypeDeclarationsAreNotExpanded)
{
    // Entities the document declares itself are never expanded: they show as written, and
    // the items after them survive.
    const auto internal = parse(R"(<!DOCTYPE rss [<!ENTITY big "xxxxxxxxxxxxxxxxxxxx">]>
        <rss><item><title>Kept</title><link>https://a.example/</link></item>
        <item><title>&big;</title><link>https://a.example/2</link></item></rss>)");
    ASSERT_EQ(internal.size(), 2u);
    EXPECT_EQ(internal[0].title, "Kept");
    EXPECT_EQ(internal[1].title, "&big;");

    // External entities are never read.
    const auto external = parse(R"(<!DOCTYPE rss [<!ENTITY host SYSTEM "file:///etc/hostname">]>
        <rss><item><title>Host &host;</title><link>https://a.example/</link></item></rss>)");
    ASSERT_EQ(external.size(), 1u);
    EXPECT_EQ(external[0].title, "Host &host;");

    // Entities of an external DTD, which is not loaded, decode when they are common ones.
    const auto publicDtd = parse(
        R"(<!DOCTYPE rss PUBLIC "-//Netscape Communications//DTD RSS 0.91//EN" "http://x/rss.dtd">
        <rss><item><title>Fish&nbsp;&amp;&nbsp;chips &mdash; &unknown;</title>
        <link>https://a.example/</link></item></rss>)");
    ASSERT_EQ(publicDtd.size(), 1u);
    EXPECT_EQ(publicDtd[0].title, QString::fromUtf8("Fish & chips \u2014 &unknown;"));
}

TEST(RSSParser, SummaryIsCutAt260Characters)
{
    const QString combining = QString::fromUtf8("e\u0301"); // one user-perceived character
    struct Case {
        const char* name;
        QString summary;
        QString expected;
    };
    const std::vector<Case> cases{
        {"300 characters", QString(300, 'a'), QString(260, 'a') + QChar(0x2026)},
        {"exactly 260", QString(260, 'a'), QString(260, 'a')},
        {"261", QString(261, 'a'), QString(260, 'a') + QChar(0x2026)},
        {"cut before a space is trimmed", QString(259, 'a') + " bcd",
         QString(259, 'a') + QChar(0x2026)},
        {"combining marks count once", combining.repeated(260), combining.repeated(260)},
        {"combining marks cut whole", combining.repeated(261),
         combining.repeated(260) + QChar(0x2026)},
        {"white space only", "  <br/>  ", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items =
            parse(rssWithItem("<title>T</title><link>https://a.example/</link>"
                              "<description>" +
                              c.summary.toHtmlEscaped().toUtf8() + "</description>"));
        ASSERT_EQ(items.size(), 1u);
        if (c.expected.isEmpty())
            EXPECT_EQ(items[0].summary, std::nullopt);
        else
            EXPECT_EQ(items[0].summary, c.expected);
    }
}

TEST(RSSParser, ItemRules)
{
    // A second item start before the first ends starts over.
    const auto restarted = parse("<rss><item><title>Lost</title><link>https://a.example/1</link>"
                                 "<item><title>Kept</title></item></rss>");
    EXPECT_TRUE(restarted.empty()); // the restarted item has no link of its own

    // Title, link and date: the first occurrence wins, even when it is empty.
    const auto first = parse(rssWithItem("<title>One</title><title>Two</title>"
                                         "<link>https://a.example/1</link>"
                                         "<link>https://a.example/2</link>"
                                         "<pubDate>nonsense</pubDate>"
                                         "<pubDate>Tue, 05 Mar 2024 10:30:00 GMT</pubDate>"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].title, "One");
    EXPECT_EQ(first[0].link, QUrl("https://a.example/1"));
    EXPECT_EQ(first[0].date, std::nullopt);

    const auto emptyTitle = parse(rssWithItem("<title></title><title>Two</title>"
                                              "<link>https://a.example/1</link>"));
    EXPECT_TRUE(emptyTitle.empty());

    // Elements outside items are ignored.
    EXPECT_TRUE(parse("<rss><channel><title>C</title><link>https://a.example/</link>"
                      "</channel></rss>")
                    .empty());

    // CDATA and text pieces join; a picture URL that is not http or https is ignored.
    const auto joined = parse(rssWithItem("<title>A <![CDATA[<b>bold</b>]]> move</title>"
                                          "<link>https://a.example/</link>"
                                          "<media:content url=\"ftp://a.example/x.jpg\" "
                                          "type=\"image/jpeg\"/>"
                                          "<media:thumbnail url=\"https://a.example/t.jpg\"/>"));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].title, "A bold move");
    EXPECT_EQ(imageOf(joined[0]), "https://a.example/t.jpg");
}

TEST(RSSParser, HostileDocumentsCostWorkInProportionToWhatIsKept)
{
    // 1.6 million references in one summary: read only as far as the tile shows.
    const auto references =
        parse(rssWithItem("<title>T</title><link>https://a.example/</link><description>" +
                          QByteArray("&amp;#65;").repeated(1'600'000) + "</description>"));
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].summary, QString(260, 'A') + QChar(0x2026));

    // HTML references written raw, a million of them: rewritten for the XML reader in one pass.
    const auto named =
        parse(rssWithItem("<title>T</title><link>https://a.example/</link><description>" +
                          QByteArray("&eacute;").repeated(1'000'000) + "</description>"));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].summary, QString(260, QChar(0xE9)) + QChar(0x2026));

    // Unclosed tags all the way: every "<" after the last ">" is text, found in one pass.
    const QString opens = RSSParser::cleanText(QString(200'000, '<'), 100);
    EXPECT_EQ(opens, QString(100, '<'));

    // Scripts that never close hide the rest, and closing tags of other elements are passed
    // over once.
    EXPECT_EQ(RSSParser::cleanText("Kept<script>" + QString("</b>").repeated(200'000)), "Kept");
    EXPECT_EQ(RSSParser::cleanText(QString("<script>").repeated(200'000)), "");
    EXPECT_EQ(RSSParser::cleanText("Kept<!--" + QString("<!--").repeated(200'000)), "Kept");

    // A title of megabytes ends in an ellipsis.
    const auto title = parse(rssWithItem("<title>" + QByteArray(3'000'000, 'x') +
                                         "</title><link>https://a.example/</link>"));
    ASSERT_EQ(title.size(), 1u);
    EXPECT_TRUE(title[0].title.endsWith(QChar(0x2026)));
    EXPECT_LE(title[0].title.size(), 1001);

    // A document keeps its first 200 items.
    QByteArray many = "<rss><channel>";
    for (int i = 0; i < 5000; ++i)
        many += "<item><title>T</title><link>https://a.example/" + QByteArray::number(i) +
                "</link></item>";
    const auto items = parse(many + "</channel></rss>");
    ASSERT_EQ(items.size(), 200u);
    EXPECT_EQ(items.back().link, QUrl("https://a.example/199"));
}

TEST(RSSParser, ItemLinksAreWebLinksOnly)
{
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@example.org",
                             "data:text/html,x", "https:///nohost"}) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(
            parse(rssWithItem(QByteArray("<title>T</title><link>") + link + "</link>")).empty());
    }
    EXPECT_EQ(parse(rssWithItem("<title>T</title><link>HTTP://a.example/x</link>")).size(), 1u);
}

TEST(RSSParser, DecodeEntities)
{
    struct Case {
        const char* input;
        QString expected;
    };
    const std::vector<Case> cases{
        {"&lt;b&gt; &quot;x&quot; &apos;y&apos;", "<b> \"x\" 'y'"},
        {"a&nbsp;b", "a b"},
        {"&hellip;&mdash;&ndash;&rsquo;&lsquo;&ldquo;&rdquo;&copy;",
         QString::fromUtf8("\u2026\u2014\u2013\u2019\u2018\u201c\u201d\u00a9")},
        {"&Amp; &NBSP; &Eacute;", QString::fromUtf8("&Amp; &NBSP; \u00c9")}, // case counts
        {"&AMP; &Lt; &eacute;&szlig;&euro;&frac12;&thinsp;",
         QString::fromUtf8("& \u226a \u00e9\u00df\u20ac\u00bd\u2009")},
        {"&NotEqualTilde; &fjlig;", QString::fromUtf8("\u2242\u0338 fj")},  // two characters
        {"&CounterClockwiseContourIntegral;", QString::fromUtf8("\u2233")}, // the longest
        {"&eacute &nosuchname; &eacute ;", "&eacute &nosuchname; &eacute ;"},
        {"&#x41;&#65;", "AA"},
        {"&#x1F600;", QString::fromUtf8("\U0001F600")},
        {"&#xD800; &#55296;", "&#xD800; &#55296;"}, // surrogates stay
        {"&#X41;", "&#X41;"},                       // upper-case X is not a reference
        {"&#1A;", "&#1A;"},                         // hexadecimal digits without x
        {"&#x110000; &#99999999999999999999999;", "&#x110000; &#99999999999999999999999;"},
        {"&#72;&#105; &#x21;", "Hi !"},
        {"&amp;lt;", "&lt;"},   // escaped twice: decoded once
        {"&amp;#65;", "&#65;"}, // the same for numeric references
        {"&;&#;&#x;&", "&;&#;&#x;&"},
        {"no entities", "no entities"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(RSSParser::decodeEntities(QString::fromUtf8(c.input)), c.expected);
    }
}

TEST(RSSParser, CleanText)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"<p>Hello <b>world</b></p>", "Hello world"},
        {"  line\n\tbreaks\r\n  and   spaces ", "line breaks and spaces"},
        {"&lt;b&gt;escaped once&lt;/b&gt;", "<b>escaped once</b>"},
        {"a\u00a0\u2003b", "a b"}, // Unicode spaces collapse too
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"<br/>", ""},
        {"5 < 7 and 9 > 3", "5 < 7 and 9 > 3"}, // no tag starts with a space or a digit
        {"I <3 <b>you</b> </ >", "I <3 you </ >"},
        {"a<!DOCTYPE html>b<?xml x?>c", "a b c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(RSSParser::cleanText(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

TEST(RSSParser, FirstEmbeddedImage)
{
    struct Case {
        const char* html;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {R"(<p><IMG class="x" SRC='https://a.example/1.jpg'></p>)", "https://a.example/1.jpg"},
        {R"(<img src="/relative.jpg"><img src="http://a.example/2.jpg">)",
         "http://a.example/2.jpg"},
        {R"(<img data-lazy-src="//cdn.example/3.jpg" src="data:image/gif;base64,R0l">)",
         "//cdn.example/3.jpg"},
        {R"(<img src = " https://a.example/4.jpg?a=1&amp;b=2 ">)",
         "https://a.example/4.jpg?a=1&b=2"},
        {R"(<img src="https://feeds.feedburner.com/~r/x/~4/y">)", std::nullopt},
        {R"(<img alt="none">)", std::nullopt},
        {"no pictures", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(RSSParser::firstEmbeddedImage(QString::fromUtf8(c.html)), c.expected);
    }
}

TEST(RSSParser, ParseDate)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    const std::vector<Case> cases{
        // "EEE, dd MMM yyyy HH:mm:ss Z"
        {"Tue, 05 Mar 2024 10:30:00 +0100", utc(2024, 3, 5, 9, 30)},
        {"Tue, 5 Mar 2024 10:30:00 -0000", utc(2024, 3, 5, 10, 30)},
        // "EEE, dd MMM yyyy HH:mm:ss zzz"
        {"Tue, 05 Mar 2024 10:30:00 GMT", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00 EST", utc(2024, 3, 5, 15, 30)},
        {"Sun, 07 Jul 2024 23:59:59 PDT", utc(2024, 7, 8, 6, 59, 59)},
        // Zones feeds use beyond RFC 822's own, and what RFC 822 leaves out.
        {"Tue, 05 Mar 2024 10:30:00 CET", utc(2024, 3, 5, 9, 30)},
        {"Sun, 07 Jul 2024 10:30:00 CEST", utc(2024, 7, 7, 8, 30)},
        {"Sun, 07 Jul 2024 10:30:00 BST", utc(2024, 7, 7, 9, 30)},
        {"Tue, 05 Mar 2024 10:30:00 IST", utc(2024, 3, 5, 5, 0)},
        {"Tue, 05 Mar 2024 10:30:00 AEDT", utc(2024, 3, 4, 23, 30)},
        {"Tue, 05 Mar 2024 10:30:00 ut", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00 +01:00", utc(2024, 3, 5, 9, 30)},
        {"Tue, 05 Mar 2024 10:30:00 GMT+01:00", utc(2024, 3, 5, 9, 30)},
        {"Tue, 05 Mar 2024 10:30:00 GMT+0100", utc(2024, 3, 5, 9, 30)},
        {"Tue, 05 Mar 2024 10:30:00 GMT-5", utc(2024, 3, 5, 15, 30)},
        {"Tue, 05 Mar 2024 10:30:00 UTC+05:30", utc(2024, 3, 5, 5, 0)},
        {"Tue, 05 Mar 2024 10:30:00 A", utc(2024, 3, 5, 10, 30)},
        {"05 Mar 2024 10:30:00 +0100", utc(2024, 3, 5, 9, 30)},
        {"Tue, 05 Mar 2024 10:30 GMT", utc(2024, 3, 5, 10, 30)},
        // "yyyy-MM-dd'T'HH:mm:ssZ"
        {"2024-03-05T10:30:00+0530", utc(2024, 3, 5, 5, 0)},
        // "yyyy-MM-dd'T'HH:mm:ssXXXXX"
        {"2024-03-05T10:30:00Z", utc(2024, 3, 5, 10, 30)},
        {"2024-03-05T10:30:00-02:00", utc(2024, 3, 5, 12, 30)},
        {"2024-12-31T23:30:00-01:00", utc(2025, 1, 1, 0, 30)},
        // Fractional seconds, cut to milliseconds.
        {"2024-03-05T10:30:00.123Z", utc(2024, 3, 5, 10, 30, 0, 123)},
        {"2007-04-23T23:25:47.538+10:00", utc(2007, 4, 23, 13, 25, 47, 538)},
        {"2003-12-31T10:14:55.9999999Z", utc(2003, 12, 31, 10, 14, 55, 999)},
        {"2003-12-31T10:14:55,5-05:00", utc(2003, 12, 31, 15, 14, 55, 500)},
        // Dates without a time, years and months: midnight UTC of the first day.
        {"2024-03-05", utc(2024, 3, 5, 0, 0)},
        {"2003-12", utc(2003, 12, 1, 0, 0)},
        {"20031231", utc(2003, 12, 31, 0, 0)},
        {"Tue, 05 Mar 2024", utc(2024, 3, 5, 0, 0)},
        // ISO 8601 as feeds write it.
        {"2003-12-31T10:14Z", utc(2003, 12, 31, 10, 14)},
        {"2003-12-31T10:14:55+01", utc(2003, 12, 31, 9, 14, 55)},
        {"2003-12-31 10:14:55 +0100", utc(2003, 12, 31, 9, 14, 55)},
        {"2003-12-31 10:14:55 UTC", utc(2003, 12, 31, 10, 14, 55)},
        {"2003-12-31t10:14:55z", utc(2003, 12, 31, 10, 14, 55)},
        {"20031231T101455Z", utc(2003, 12, 31, 10, 14, 55)},
        {"20031231T1014-0300", utc(2003, 12, 31, 13, 14)},
        // RFC 822 as feeds write it: padding, case, weekdays, two-digit years, dashes, names.
        {"Thu,  5 Apr 2012 10:00:00 GMT", utc(2012, 4, 5, 10, 0)},
        {" Thu, 05 Apr 2012\t10:00:00  GMT\n", utc(2012, 4, 5, 10, 0)},
        {"thu, 05 apr 2012 10:00:00 gmt", utc(2012, 4, 5, 10, 0)},
        {"Tuesday, 05 Mar 2024 10:30:00 GMT", utc(2024, 3, 5, 10, 30)},
        {"Mon, 05 Mar 2024 10:30:00 GMT", utc(2024, 3, 5, 10, 30)}, // wrong weekday
        {"Tue 05 Mar 2024 10:30:00 GMT", utc(2024, 3, 5, 10, 30)},
        {"Thu, 01 Jan 04 19:48:21 GMT", utc(2004, 1, 1, 19, 48, 21)},
        {"Sat, 01 Jan 00 00:00:00 GMT", utc(2000, 1, 1, 0, 0)},
        {"Wed, 31 Dec 69 23:59:59 GMT", utc(2069, 12, 31, 23, 59, 59)},
        {"Thu, 01 Jan 70 00:00:00 GMT", utc(1970, 1, 1, 0, 0)},
        {"Fri, 31 Dec 99 23:59:59 GMT", utc(1999, 12, 31, 23, 59, 59)},
        {"Sunday, 06-Nov-94 08:49:37 GMT", utc(1994, 11, 6, 8, 49, 37)},
        {"Tue, 05 March 2024 10:30:00 GMT", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Sept 2023 10:30:00 GMT", utc(2023, 9, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00 +0100 (CET)", utc(2024, 3, 5, 9, 30)},
        {"Tue, 05 Mar 2024 10:30:00.25 GMT", utc(2024, 3, 5, 10, 30, 0, 250)},
        // US zones: with the season, and without it at their standard offset.
        {"Sun, 07 Jul 2024 10:30:00 EDT", utc(2024, 7, 7, 14, 30)},
        {"Tue, 05 Mar 2024 10:30:00 CST", utc(2024, 3, 5, 16, 30)},
        {"Sun, 07 Jul 2024 10:30:00 CDT", utc(2024, 7, 7, 15, 30)},
        {"Tue, 05 Mar 2024 10:30:00 MST", utc(2024, 3, 5, 17, 30)},
        {"Sun, 07 Jul 2024 10:30:00 MDT", utc(2024, 7, 7, 16, 30)},
        {"Tue, 05 Mar 2024 10:30:00 PST", utc(2024, 3, 5, 18, 30)},
        {"Tue, 05 Mar 2024 10:30:00 ET", utc(2024, 3, 5, 15, 30)},
        {"Sun, 07 Jul 2024 10:30:00 CT", utc(2024, 7, 7, 16, 30)},
        {"Tue, 05 Mar 2024 10:30:00 MT", utc(2024, 3, 5, 17, 30)},
        {"Sun, 07 Jul 2024 10:30:00 PT", utc(2024, 7, 7, 18, 30)},
        // Military letters read as RFC 2822 says, as UTC; "Etc/GMT" and offsets after "GMT".
        {"Tue, 05 Mar 2024 10:30:00 Z", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00 M", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00 N", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00 Y", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00 Etc/GMT", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00 GMT+2", utc(2024, 3, 5, 8, 30)},
        // asctime, in UTC unless it names a zone.
        {"Sun Jan  4 16:29:06 2004", utc(2004, 1, 4, 16, 29, 6)},
        {"Sun Jan 4 16:29:06 PST 2004", utc(2004, 1, 5, 0, 29, 6)},
        // More forms real feeds publish: a weekday's comma without a space, JavaScript's date
        // text, a comma after the month, Atlantic Time, a W3C year.
        {"Fri,24 Nov 2023 18:28:36 -0000", utc(2023, 11, 24, 18, 28, 36)},
        {"Thu Aug 30 2012 17:26:16 +0200", utc(2012, 8, 30, 15, 26, 16)},
        {"Thu Aug 30 2012 17:26:16 GMT+0200 (CEST)", utc(2012, 8, 30, 15, 26, 16)},
        {"Mon, 13 Feb, 2012 06:28:00 UTC", utc(2012, 2, 13, 6, 28)},
        {"Mon, 26 January 2004 16:31:00 AT", utc(2004, 1, 26, 20, 31)},
        {"Mon, 26 Jan 2004 16:31:00 AKT", utc(2004, 1, 27, 1, 31)},
        {"2003", utc(2003, 1, 1, 0, 0)},
        // A time that names no zone, in UTC.
        {"2004-07-08 23:56:58", utc(2004, 7, 8, 23, 56, 58)},
        {"2024-03-05T10:30:00", utc(2024, 3, 5, 10, 30)},
        {"Tue, 05 Mar 2024 10:30:00", utc(2024, 3, 5, 10, 30)},
        {"Thu Aug 30 2012 17:26:16", utc(2012, 8, 30, 17, 26, 16)},
        // Nothing else: impossible dates, unknown names, other numbers.
        {"Fri,,24 Nov 2023 18:28:36 GMT", std::nullopt},
        {"Xyz Aug 30 2012 17:26:16 +0200", std::nullopt},
        {"Thu Foo 30 2012 17:26:16 +0200", std::nullopt},
        {"Thu Feb 30 2012 17:26:16 +0200", std::nullopt},
        {"Thu Aug 30 2012 17:26:16 XYZ", std::nullopt},
        {"Mon, 13 Feb,, 2012 06:28:00 UTC", std::nullopt},
        {"0000", std::nullopt},
        {"203", std::nullopt},
        {"20031", std::nullopt},
        {"2003-13-01", std::nullopt},
        {"2003-02-29", std::nullopt},
        {"2024-03-05T10:30:00+25:00", std::nullopt},
        {"2024-03-05T10:30:00 XYZ", std::nullopt},
        {"Tue, 05 Mar 124 10:30:00 GMT", std::nullopt},
        {"Tue, 05 Mar 2024 10:30:00 Etc/GMT+2", std::nullopt},
        {"Sun Jan  4 16:29:06", std::nullopt},
        {"Xyz Jan  4 16:29:06 2004", std::nullopt},
        {"1709634600", std::nullopt},
        {"next Tuesday", std::nullopt},
        {"Tue, 30 Feb 2024 10:30:00 GMT", std::nullopt},
        {"Tue, 05 Mar 2024 24:30:00 GMT", std::nullopt},
        {"Tue, 05 Foo 2024 10:30:00 GMT", std::nullopt},
        {"Tue, 05 Mar 2024 10:30:00 XYZ", std::nullopt},
        {"Tue, 05 Mar 2024 10:30:00 J", std::nullopt},
        {"Tue, 05 Mar 2024 10:30:00 +1", std::nullopt},
        {"Tue, 05 Mar 2024 10:30:00 GMT+25", std::nullopt},
        {"Tue, 05 Mar 2024 10:30:00 +01:75", std::nullopt},
        {"Xyz, 05 Mar 2024 10:30:00 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = RSSParser::parseDate(QString::fromUtf8(c.text));
        EXPECT_EQ(date, c.expected);
        if (date) {
            EXPECT_EQ(date->timeSpec(), Qt::UTC);
        }
    }
}

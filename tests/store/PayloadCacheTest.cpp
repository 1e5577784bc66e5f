/*
 * Puts cache.json and dashboard.json into a test home, builds a store over them and checks which
 * payloads come back, in which state, and what the cache file holds afterwards. Most cases take
 * one path: the dashboard is written so that the widget ids are known to it, a cache keyed by the
 * upper-case text of those ids follows, and makeStore() then restores from both. Other cases use
 * PayloadCacheFile and PayloadCache without a store and compare bytes or decoded entries. Entries
 * are saved at epoch(), so a restored widget is expected to be in LoadState::loaded(epoch()).
 */
#include "StoreTestSupport.h"

#include <cmath>

using namespace storetest;

namespace {

// Adds two helpers to the store fixture. writeCache() goes through the real encoder, so a test
// that needs malformed JSON or another version number has to build the text itself and call
// writeFile().
class CacheFile : public StoreFixture {
protected:
    void writeCache(const PayloadCacheFile::Entries& entries)
    {
        writeFile(QStringLiteral("cache.json"), PayloadCacheFile::encode(entries));
    }
    // Payloads are compared by their JSON form, so a difference in something that is not encoded
    // would go unnoticed.
    static QJsonValue form(const WidgetPayload& payload) { return json::encode(payload); }
};

// The quotes differ in their symbol alone, which is enough to tell entries apart. A test that
// needs a special name or price sets it on the result.
std::vector<StockQuote> quotes(std::initializer_list<const char*> symbols)
{
    std::vector<StockQuote> out;
    for (const char* symbol : symbols)
        out.push_back(
            StockQuote{QString::fromLatin1(symbol), {}, "1", "+1", "+1%", true, {}, {}, {}});
    return out;
}

// Fills backgroundPoints and areaTitle but no image and no bounds, so that a test can see the
// first two cleared and the bounds supplied on restore.
TemperatureMapSnapshot mapOf(TemperatureRegion region, std::initializer_list<const char*> cities)
{
    TemperatureMapSnapshot map;
    map.region = region;
    map.updated = epoch();
    for (const char* city : cities)
        map.points.push_back({QString::fromLatin1(city), 0, 0, 10});
    map.backgroundPoints = map.points;
    map.areaTitle = QStringLiteral("Area");
    return map;
}

} // namespace

// Two stores run one after the other over the same directory. The first loads and saves; the
// second starts no load, so what it knows about the weather widget can only come from the file.
TEST_F(CacheFile, ASuccessfulLoadWritesTheCompactSortedFileRestoredOnTheNextStart)
{
    const auto weather = widget(WidgetKind::weather);
    const auto calendar = widget(WidgetKind::calendar);
    writeCollection(collection({board("Home", {weather, calendar})}));
    // Each request that is not for weather gets an authorized calendar snapshot, so the calendar
    // load succeeds and its absence from the file is not due to a failed load.
    dispatcher->respond = [](const WidgetSpec& spec) -> WidgetPayload {
        if (spec.kind == WidgetKind::weather)
            return {weatherAt(12, epoch())};
        return {CalendarSnapshot{CalendarSnapshot::Access::authorized, {}, epoch(), {}}};
    };
    auto& s = makeStore();
    s.startLoad(weather);
    s.startLoad(calendar);
    // Both loads have to be finished before the file is read, as the bytes below are their
    // outcome.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(s.payload(calendar.id)); // loaded, but a calendar is never cached

    const QByteArray bytes = fileBytes(QStringLiteral("cache.json"));
    const QString id = json::uuidText(weather.id);
    EXPECT_EQ(id, id.toUpper());
    // Keys are sorted, so "entries" comes before "version" and "payload" before "savedAt". That
    // makes the start and end of the file fixed text around the id.
    EXPECT_TRUE(
        bytes.startsWith(R"({"entries":{")" + id.toLatin1() + R"(":{"payload":{"weather":{"_0":{)"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(R"(}}},"savedAt":)"));
    EXPECT_TRUE(bytes.endsWith(R"(}},"version":1})"));
    // No line break and no space after a colon stand for the compact layout. The second check
    // holds only while no text in the weather payload contains a colon followed by a space.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains(": "));
    EXPECT_FALSE(bytes.contains(json::uuidText(calendar.id).toLatin1()));

    advance(300);
    auto& t = makeStore();
    // The restored state carries the time of the load, not the time of the second start, even
    // though the clock was advanced in between.
    EXPECT_EQ(t.state(weather.id), LoadState::loaded(epoch()));
    EXPECT_EQ(t.lastUpdated(weather.id), epoch());
    EXPECT_EQ(form(*t.payload(weather.id)), form({weatherAt(12, epoch())}));
    EXPECT_TRUE(t.state(calendar.id).isIdle());
}

TEST_F(CacheFile, RestoreChecksTheKindAndPrunesVanishedWidgets)
{
    const auto crypto = widget(WidgetKind::crypto);
    const auto stocks = widget(WidgetKind::stocks);
    writeCollection(collection({board("Home", {crypto, stocks})}));
    const QString gone = json::uuidText(QUuid::createUuid());
    // Stock quotes are stored under all three ids: they do not fit the crypto widget, they fit the
    // stocks widget, and the third id belongs to no widget on the board.
    writeCache({{json::uuidText(crypto.id), {epoch(), {quotes({"AAPL"})}}},
                {json::uuidText(stocks.id), {epoch(), {quotes({"MSFT"})}}},
                {gone, {epoch(), {quotes({"NVDA"})}}}});

    auto& s = makeStore();
    EXPECT_TRUE(s.state(crypto.id).isIdle());
    EXPECT_FALSE(s.payload(crypto.id));
    EXPECT_EQ(s.state(stocks.id), LoadState::loaded(epoch()));
    // The unknown entry is gone from the file; the mismatched one waits for a load.
    const auto onDisk = PayloadCacheFile::read(path(QStringLiteral("cache.json")));
    // Three entries were written and one is pruned, which leaves two. The start alone rewrites the
    // file here, with no load and no call of saveCache().
    EXPECT_EQ(onDisk.size(), 2u);
    EXPECT_FALSE(onDisk.count(gone));
    EXPECT_TRUE(onDisk.count(json::uuidText(crypto.id)));
}

// A dashboard that cannot be read must not count as an empty one. Otherwise each cache entry would
// look like that of a vanished widget and be pruned, and a dashboard put back later would return
// without data.
TEST_F(CacheFile, ABrokenDashboardFileLeavesTheCacheForItsBackup)
{
    const auto stocks = widget(WidgetKind::stocks);
    const auto written = collection({board("Home", {stocks})});
    const QString key = json::uuidText(stocks.id);
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "undecodable");
        // Each pass starts from an empty data directory, so the broken dashboard of the first pass
        // cannot affect the second.
        QDir(home.dataDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home.dataDir()));
        writeCache({{key, {epoch(), {quotes({"AAPL"})}}}});
        // Creating the inner folder makes dashboard.json itself a directory, which exists but
        // cannot be read as a file. The other branch leaves a readable file whose content is not
        // JSON.
        if (unreadable)
            ASSERT_TRUE(QDir(home.dataDir()).mkpath(QStringLiteral("dashboard.json/inner")));
        else
            writeFile(QStringLiteral("dashboard.json"), "{not json");

        makeStore();
        // The store has already started at this point, so this shows that its start did not prune
        // the entry.
        EXPECT_TRUE(PayloadCacheFile::read(path(QStringLiteral("cache.json"))).count(key));

        // The user puts the backup back: the board returns with its data.
        QDir(path(QStringLiteral("dashboard.json"))).removeRecursively();
        // In the undecodable pass dashboard.json is a plain file, which removeRecursively() leaves
        // alone; it is replaced by this write.
        writeCollection(written);
        EXPECT_EQ(makeStore().state(stocks.id), LoadState::loaded(epoch()));
    }
}

TEST_F(CacheFile, OneBadEntryCostsOnlyThatEntry)
{
    const auto good = widget(WidgetKind::stocks);
    const auto bad = widget(WidgetKind::stocks);
    writeCollection(collection({board("Home", {good, bad})}));
    // The JSON is put together by hand because the encoder would not produce a payload with an
    // unknown case name.
    QJsonObject entries;
    entries.insert(json::uuidText(good.id),
                   json::encode(PayloadCacheEntry{epoch(), {quotes({"AAPL"})}}));
    entries.insert(json::uuidText(bad.id),
                   QJsonObject{{"payload", QJsonObject{{"noSuchCase", QJsonObject{{"_0", 1}}}}},
                               {"savedAt", 0}});
    // The version is 7 and the text is indented, while the encoder writes version 1 in compact
    // form. The good entry is restored all the same, so neither difference makes the reader drop
    // the file.
    writeFile(QStringLiteral("cache.json"),
              QJsonDocument(QJsonObject{{"entries", entries}, {"version", 7}}).toJson());

    auto& s = makeStore();
    EXPECT_EQ(s.state(good.id), LoadState::loaded(epoch()));
    EXPECT_TRUE(s.state(bad.id).isIdle());
    s.saveCache();
    const QByteArray written = fileBytes(QStringLiteral("cache.json"));
    EXPECT_TRUE(written.endsWith(R"("version":1})"));
    // Of the two entries only the good one is written back. An undecodable entry is thus gone
    // after the next save, unlike a well-formed entry of the wrong kind, which stays until a load.
    EXPECT_EQ(PayloadCacheFile::decode(written).size(), 1u);

    // Files that are not a cache at all read as empty.
    for (const QByteArray& broken :
         {QByteArray("[]"), QByteArray("{"), QByteArray(R"({"entries":{}})"),
          QByteArray(R"({"version":1})"), QByteArray(R"({"entries":[],"version":1})")})
        EXPECT_TRUE(PayloadCacheFile::decode(broken).empty()) << broken.toStdString();
}

TEST_F(CacheFile, AnEntryThatCannotBeEncodedIsLeftOut)
{
    auto map = mapOf(TemperatureRegion::usa, {"Denver"});
    // JSON has no form for NaN. The background points were copied earlier and keep their number,
    // so one bad value in one point is enough to leave out the whole entry "B".
    map.points[0].value = std::nan("");
    const PayloadCacheFile::Entries entries{
        {"A", {epoch(), {quotes({"AAPL"})}}},
        {"B", {epoch(), {map}}},
    };
    const auto reread = PayloadCacheFile::decode(PayloadCacheFile::encode(entries));
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_TRUE(reread.count("A"));

    // The store's cache keeps each entry's encoded form and writes the same file.
    PayloadCache cache(entries);
    // PayloadCache builds the file from encodings it keeps for each entry. Comparing it with a
    // full encode after each group of changes shows that no stale or missing piece is left in it.
    EXPECT_EQ(cache.fileBytes(), PayloadCacheFile::encode(entries));
    // The new value replaces the map that could not be encoded, so "B" now appears in the file and
    // the count below rises from one to two.
    cache.set("B", {epoch(), {quotes({"MSFT"})}});
    cache.set("A", {epoch().addSecs(5), {quotes({"TSLA"})}});
    // Erasing a key that is not held is allowed and changes nothing.
    cache.erase("C");
    EXPECT_EQ(cache.fileBytes(), PayloadCacheFile::encode(cache.entries()));
    EXPECT_EQ(PayloadCacheFile::decode(cache.fileBytes()).size(), 2u);
    // The predicate keeps "B" and drops "A". The kept encodings have to shrink along with the
    // entries, which the next comparison checks.
    EXPECT_EQ(cache.retain([](const QString& key) { return key == "B"; }), 1u);
    EXPECT_EQ(cache.fileBytes(), PayloadCacheFile::encode(cache.entries()));
    // An empty cache still writes a complete file with an empty "entries" object, not empty bytes.
    EXPECT_EQ(PayloadCache().fileBytes(), R"({"entries":{},"version":1})");
}

// Whether a story without points may be restored depends on the widget's feeds: it is held back
// for a widget without feeds of its own and accepted for one with a configured feed.
TEST_F(CacheFile, FrontPageStoriesWithoutPointsAreNotRestored)
{
    WidgetConfig otherFeed;
    otherFeed.feeds = std::vector<WidgetConfig::Feed>{
        {QUuid::createUuid(), "Blog", "https://blog.example.org/feed"}};
    const auto frontPage = widget(WidgetKind::pulse);
    const auto withPoints = widget(WidgetKind::pulse);
    const auto blog = widget(WidgetKind::pulse, otherFeed);
    writeCollection(collection({board("Home", {frontPage, withPoints, blog})}));
    NewsItem plain;
    plain.id = QUuid::createUuid();
    plain.title = "Story";
    plain.link = QUrl("https://example.org/1");
    // A copy of the plain story, so the points are the only difference between the two.
    NewsItem scored = plain;
    scored.points = 42;
    writeCache({{json::uuidText(frontPage.id), {epoch(), {HackerNewsStories{{plain}}}}},
                {json::uuidText(withPoints.id), {epoch(), {HackerNewsStories{{scored}}}}},
                {json::uuidText(blog.id), {epoch(), {HackerNewsStories{{plain}}}}}});

    auto& s = makeStore();
    // An entry that is held back leaves the widget as if nothing had been loaded: it is idle and
    // has neither payload nor update time.
    EXPECT_TRUE(s.state(frontPage.id).isIdle());
    EXPECT_FALSE(s.payload(frontPage.id));
    EXPECT_FALSE(s.lastUpdated(frontPage.id));
    EXPECT_TRUE(s.payload(withPoints.id));
    EXPECT_TRUE(s.payload(blog.id));
    EXPECT_EQ(s.cache().size(), 3u); // the entry stays until a load replaces it
}

TEST_F(CacheFile, AMapWithoutImageIsReducedToTheRegionsOwnCities)
{
    const auto reduced = widget(WidgetKind::temperatureMap);
    const auto imaged = widget(WidgetKind::temperatureMap);
    writeCollection(collection({board("Home", {reduced, imaged})}));
    auto withImage = mapOf(TemperatureRegion::europe, {"London", "Oslo"});
    // The bytes are not a real picture. Having image data at all is what keeps this map from being
    // reduced.
    withImage.imageData = QByteArray("png");
    writeCache({{json::uuidText(reduced.id),
                 {epoch(), {mapOf(TemperatureRegion::europe, {"London", "Oslo", "Paris"})}}},
                {json::uuidText(imaged.id), {epoch(), {withImage}}}});

    auto& s = makeStore();
    const WidgetPayload restored = *s.payload(reduced.id);
    const auto& map = std::get<TemperatureMapSnapshot>(restored.value);
    // London, Oslo and Paris go in; London and Paris come out in the same order, because Oslo is
    // not among the cities kept for this region.
    ASSERT_EQ(map.points.size(), 2u);
    EXPECT_EQ(map.points[0].name, "London");
    EXPECT_EQ(map.points[1].name, "Paris");
    // mapOf() sets no bounds, so these are filled in when the map is reduced.
    EXPECT_EQ(map.bounds, (TemperatureMapBounds{34, 64, -12, 36}));
    EXPECT_FALSE(map.backgroundPoints);
    EXPECT_FALSE(map.areaTitle);
    EXPECT_EQ(map.updated, epoch());
    // The map with an image comes back unchanged, Oslo included.
    EXPECT_EQ(form(*s.payload(imaged.id)), form({withImage}));
}

// Works on the cache without a store. run() is called on the test's own thread; what matters is
// the order: take a job, change the cache, run the job, then hand it back with adopt().
TEST(PayloadCacheJobs, WritesOffTheMainThreadMatchTheFileAndKeepOnlyCurrentEncodings)
{
    TempHome home;
    const QString path = QDir(home.dataDir()).filePath(QStringLiteral("cache.json"));
    PayloadCache cache;
    cache.set("A", PayloadCacheEntry{epoch(), {weatherAt(12, epoch())}});
    // An entry whose text would be megabytes is left out of the file, not the others.
    Headlines huge;
    // 2000 titles of 3000 characters make 6,000,000 characters of title text in a single entry.
    for (int i = 0; i < 2000; ++i) {
        NewsItem item;
        item.id = QUuid::createUuid();
        item.title = QString(3000, 'x');
        item.source = QStringLiteral("Feed");
        item.link = QUrl(QStringLiteral("https://a.example/"));
        huge.items.push_back(std::move(item));
    }
    cache.set("B", PayloadCacheEntry{epoch(), {huge}});

    PayloadCache::WriteJob job = cache.writeJob();
    cache.set("A", PayloadCacheEntry{epoch(), {weatherAt(13, epoch())}}); // changed meanwhile
    ASSERT_TRUE(job.run(path));
    const auto written = PayloadCacheFile::read(path);
    EXPECT_EQ(written.count("A"), 1u);
    EXPECT_EQ(written.count("B"), 0u);

    // The job's text of "A" is of the old value: not adopted, so the file has the new one.
    cache.adopt(job);
    // Reading 12 below instead of 13 would mean that adopt() had put the job's older encoding in
    // place of the current one.
    ASSERT_TRUE(cache.write(path));
    EXPECT_EQ(std::get<WeatherSnapshot>(PayloadCacheFile::read(path).at("A").payload.value).temp,
              13);
}

// The texts pass through both encoding and restoring, and the checks look at the joint result:
// names, titles and labels end at 500 characters, the rest keeps its length.
TEST_F(CacheFile, LongNamesTitlesAndLabelsAreCutToWhatAViewShowsAndFiguresAreKept)
{
    const QString huge = QString(1024 * 1024, QLatin1Char('W'));
    // An emoji across the cut is not split in half.
    const QString emojiAtCut = QString(499, QLatin1Char('e')) + QStringLiteral("\U0001F600") + huge;
    // At 2000 characters, figures, links and the summary are well over the 500 limit, so a cut
    // applied to them by mistake would show.
    const QString longFigure = QString(2000, QLatin1Char('9'));
    const QUrl link(QStringLiteral("https://example.org/") + QString(2000, QLatin1Char('p')));

    const auto stocks = widget(WidgetKind::stocks);
    const auto news = widget(WidgetKind::news);
    const auto custom = widget(WidgetKind::custom);
    const auto data = widget(WidgetKind::template_);
    writeCollection(collection({board("Home", {stocks, news, custom, data})}));

    std::vector<StockQuote> quote = quotes({"AAPL"});
    quote[0].name = huge;
    quote[0].price = longFigure;
    NewsItem headline;
    headline.id = QUuid::createUuid();
    headline.title = emojiAtCut;
    headline.link = link;
    headline.summary = QString(2000, QLatin1Char('s'));
    CustomSnapshot customSnapshot;
    customSnapshot.renderer = CustomRenderer::list;
    customSnapshot.updated = epoch();
    customSnapshot.label = huge;
    customSnapshot.value = longFigure;
    customSnapshot.items.push_back({QStringLiteral("0-x"), huge, huge, link});
    TemplateSnapshot table;
    table.definitionID = QStringLiteral("board-games");
    table.renderer = TemplateRendererKind::table;
    table.updated = epoch();
    table.table = TemplateTable{{{huge, 1, QStringLiteral("left")}},
                                {{QStringLiteral("0"), {{longFigure, std::nullopt}}, link}}};
    writeCache({{json::uuidText(stocks.id), {epoch(), {quote}}},
                {json::uuidText(news.id), {epoch(), {Headlines{{headline}}}}},
                {json::uuidText(custom.id), {epoch(), {customSnapshot}}},
                {json::uuidText(data.id), {epoch(), {table}}}});

    auto& s = makeStore();
    // ASSERT macros cannot be used in a lambda that returns a value, so a wrong state is only
    // recorded and a missing payload becomes a default one.
    const auto restored = [&](const WidgetSpec& spec) {
        EXPECT_EQ(s.state(spec.id), LoadState::loaded(epoch()))
            << spec.kind.rawValue().toStdString();
        return s.payload(spec.id).value_or(WidgetPayload{});
    };
    const auto readQuote = std::get<std::vector<StockQuote>>(restored(stocks).value).at(0);
    const auto readNews = std::get<Headlines>(restored(news).value).items.at(0);
    const auto readCustom = std::get<CustomSnapshot>(restored(custom).value);
    const auto readTable = std::get<TemplateSnapshot>(restored(data).value).table.value();

    for (const QString& text :
         {readQuote.name, readCustom.label.value(), readCustom.items.at(0).title,
          readCustom.items[0].subtitle.value(), readTable.columns.at(0).header}) {
        EXPECT_EQ(text.size(), 500);
        // The kept text is the plain beginning of the original, with no ellipsis added.
        EXPECT_TRUE(huge.startsWith(text));
    }
    // The emoji takes two UTF-16 units, at positions 499 and 500. A cut after 500 units would keep
    // only its first half, so the title ends one unit earlier, at 499.
    EXPECT_EQ(readNews.title, QString(499, QLatin1Char('e')));
    // Figures, addresses and longer texts that are not names keep their length.
    EXPECT_EQ(readQuote.symbol, QStringLiteral("AAPL"));
    EXPECT_EQ(readQuote.price, longFigure);
    EXPECT_EQ(readNews.link, link);
    EXPECT_EQ(readNews.summary, headline.summary);
    EXPECT_EQ(readCustom.value, longFigure);
    EXPECT_EQ(readCustom.items[0].link, link);
    EXPECT_EQ(readTable.rows.at(0).cells.at(0).text, longFigure);
    EXPECT_EQ(readTable.rows[0].url, link);
}

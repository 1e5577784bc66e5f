/*
 * Checks the stored dashboard document from end to end: reading a collection of boards, writing it
 * back, and recognising the older form that is a bare layout. Small JSON builders make a valid
 * document with one widget, and the tests break or vary one piece of it at a time. A fixture file
 * covers the larger picture with five boards and every widget setting. DashboardDocument sits on
 * top of the plain decoder, so several tests run the same input through both.
 */
#include "model/Dashboard.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

namespace {

QJsonObject object(const QByteArray& text)
{
    return json::parseBytes(text).toObject();
}

// EXPECT is used because ASSERT needs a function that returns void. If the file is missing, the
// failure names it and the caller goes on with empty bytes.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VANTOBEL_FIXTURES_DIR "/dashboard/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Used both as the active board and as the id of the board built below, so the active board exists
// unless a test changes one of them.
const char* const boardID = "11111111-2222-4333-8444-555555555555";

// One board with one widget, whose board and widget objects the cases below vary.
QJsonObject document(const QJsonObject& board)
{
    // There is no version key, so this reads as version 1.
    return QJsonObject{{"activeBoardID", boardID}, {"boards", QJsonArray{board}}};
}

// The board has neither kind nor kiosk, so it depends on the defaults. A broken widget passed in
// ends up deep inside board, layout and section, which shows whether its error travels all the way
// up.
QJsonObject gridBoard(const QJsonValue& widget)
{
    return QJsonObject{
        {"id", boardID},
        {"name", "Home"},
        {"layout", QJsonObject{{"sections", QJsonArray{QJsonObject{
                                                {"id", "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"},
                                                {"title", "Top"},
                                                {"widgets", QJsonArray{widget}}}}}}}};
}

// Holds id, kind and span but no config. Tests copy it before changing a key, so one test cannot
// affect another.
const QJsonObject clockWidget{
    {"id", "99999999-8888-4777-8666-555555555555"}, {"kind", "clock"}, {"span", 4}};

// Every slot of the widget settings, as stored.
const char* const slotNames[] = {
    "place",
    "usesCelsius",
    "weatherLayout",
    "weatherRefreshSeconds",
    "symbols",
    "stockChart",
    "crypto",
    "currency",
    "calculator",
    "seismic",
    "feeds",
    "links",
    "custom",
    "web",
    "moon",
    "clock",
    "horoscope",
    "tarot",
    "network",
    "yearPlaxaYear",
    "compareWithPreviousYear",
    "temperatureMap",
    "brenit",
    "tamsholt",
    "wordOfDay",
    "newsTicker",
    "hackerNews",
    "fortune",
    "timer",
    "taskList",
    "system",
    "geoIP",
    "radar",
    "template",
    "animalOfDay",
};
// The array takes its length from the list, so a name added or dropped by accident stops the
// build. It counts names only: a new slot has to be added to the list by hand to be covered.
static_assert(std::size(slotNames) == 35);

// Copies the widgets out in document order, so the result does not depend on the collection
// staying alive.
std::vector<WidgetSpec> allWidgets(const DashboardCollection& collection)
{
    std::vector<WidgetSpec> out;
    for (const auto& board : collection.boards)
        for (const auto& section : board.layout.sections)
            out.insert(out.end(), section.widgets.begin(), section.widgets.end());
    return out;
}

TEST(DashboardDocument, FullFixtureRoundTrips)
{
    const QJsonValue stored = json::parseBytes(fixture("dashboard.json"));
    const DashboardCollection collection = json::decode<DashboardCollection>(stored);
    // Comparing JSON catches a key that was lost, added or changed on the way through. The next
    // line compares the decoded values as well.
    EXPECT_EQ(json::encode(collection), stored);
    EXPECT_EQ(json::decode<DashboardCollection>(json::encode(collection)), collection);

    EXPECT_EQ(collection.version, 2);
    ASSERT_EQ(collection.boards.size(), 5u);
    EXPECT_EQ(collection.activeBoardID, collection.boards[0].id);
    const DashboardBoard& lobby = collection.boards[2];
    EXPECT_EQ(lobby.kind, BoardKind::kiosk);
    ASSERT_TRUE(lobby.kiosk);
    EXPECT_EQ(lobby.kiosk->transition, KioskTransition::fade);
    // A reference into the collection, which must not be changed while it is in use.
    const auto& playlist = lobby.layout.sections[0].widgets;
    // The three widgets share one kiosk setting but get 45, 3 and 20, so the duration depends on
    // the widget id passed in.
    EXPECT_EQ(lobby.kiosk->duration(playlist[0].id), 45);
    EXPECT_EQ(lobby.kiosk->duration(playlist[1].id), 3);
    EXPECT_EQ(lobby.kiosk->duration(playlist[2].id), 20);
    // A kiosk board without kiosk settings is valid. It keeps its kind, and the settings stay
    // absent instead of being filled in.
    EXPECT_EQ(collection.boards[3].kind, BoardKind::kiosk);
    EXPECT_FALSE(collection.boards[3].kiosk);
    EXPECT_TRUE(collection.boards[4].layout.sections.empty());

    // Every slot is exercised somewhere, and reads back as a value.
    const auto widgets = allWidgets(collection);
    for (const char* slot : slotNames) {
        // A slot counts as stored when the encoded config of some widget has a key of that name.
        // Widgets without a config are passed over before the optional is dereferenced.
        const bool stored = std::any_of(widgets.begin(), widgets.end(), [&](const WidgetSpec& w) {
            return w.config && json::encode(*w.config).toObject().contains(QLatin1String(slot));
        });
        EXPECT_TRUE(stored) << slot;
    }
    const auto custom = std::find_if(widgets.begin(), widgets.end(), [](const WidgetSpec& w) {
        return w.kind == WidgetKind::custom;
    });
    // Has to stop the test here, because the next line dereferences the iterator.
    ASSERT_NE(custom, widgets.end());
    const auto& headers = custom->config->custom->headers;
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].name, "Authorization");
    EXPECT_TRUE(headers[0].hasSecret);
    // The file records that a secret exists but not the secret itself, so hasSecret is true while
    // the value is empty.
    EXPECT_TRUE(headers[0].value.isEmpty());
    EXPECT_EQ(custom->config->custom->effectiveHeaders(), std::vector{headers[0]});
}

TEST(DashboardDocument, HeaderValuesNeverReachTheFile)
{
    // An older file: the header still holds its value and has no identifier yet.
    QByteArray older = fixture("dashboard.json");
    // Must match the fixture byte for byte, spaces included.
    const QByteArray original =
        R"({"id": "4EADE700-0000-4000-8000-000000000001", "name": "Authorization", "hasSecret": true})";
    // QByteArray::replace does nothing when the text is not found. Without this check the test
    // would go on with the new form and fail in a confusing place.
    ASSERT_TRUE(older.contains(original));
    older.replace(original, R"({"name": "Authorization", "value": "Bearer tok-8f2c41"})");

    const auto first = json::decode<DashboardCollection>(json::parseBytes(older));
    const auto second = json::decode<DashboardCollection>(json::parseBytes(older));
    // Returns a copy of the header that was replaced above. The indexes follow the fixture: second
    // board, first section, fourth widget, first header.
    auto header = [](const DashboardCollection& c) {
        return c.boards[1].layout.sections[0].widgets[3].config->custom->headers[0];
    };
    EXPECT_EQ(header(first).value, "Bearer tok-8f2c41");
    EXPECT_TRUE(header(first).hasSecret);
    EXPECT_FALSE(header(first).id.isNull());
    EXPECT_NE(header(first).id, header(second).id); // fresh on every read of the old form

    const QByteArray saved = DashboardDocument::fileBytes(first);
    EXPECT_FALSE(saved.contains("tok-8f2c41"));
    // Looks for the key itself, whatever it holds. The closing quote keeps longer keys such as
    // valuePath from matching.
    EXPECT_FALSE(saved.contains("\"value\""));
    // From the first save on, the identifier stays.
    const auto reread = std::get<DashboardCollection>(DashboardDocument::fromBytes(saved).content);
    EXPECT_EQ(header(reread).id, header(first).id);
    EXPECT_TRUE(header(reread).value.isEmpty());
    EXPECT_TRUE(header(reread).hasSecret);
    // Reads the same bytes through the plain decoder too, which must find the stored identifier
    // and not draw a new one.
    EXPECT_EQ(json::decode<DashboardCollection>(json::parseBytes(saved))
                  .boards[1]
                  .layout.sections[0]
                  .widgets[3]
                  .config->custom->headers[0]
                  .id,
              header(first).id);
}

TEST(DashboardDocument, VersionAndBoardKindDefaults)
{
    // The document names neither a version nor a board kind. They read as 1 and grid.
    const auto old = json::decode<DashboardCollection>(document(gridBoard(clockWidget)));
    EXPECT_EQ(old.version, 1);
    ASSERT_EQ(old.boards.size(), 1u);
    EXPECT_EQ(old.boards[0].kind, BoardKind::grid);
    EXPECT_FALSE(old.boards[0].kiosk);

    // Writing spells out the defaults that reading filled in. The version stays 1 and is not
    // raised by the save, and absent kiosk settings are left out.
    const QJsonObject written = json::encode(old).toObject();
    EXPECT_EQ(written.value("version"), 1);
    const QJsonObject board = written.value("boards").toArray().at(0).toObject();
    EXPECT_EQ(board.value("kind"), "grid");
    EXPECT_FALSE(board.contains("kiosk"));

    QJsonObject current = document(gridBoard(clockWidget));
    current.insert("version", 2);
    EXPECT_EQ(json::decode<DashboardCollection>(current).version, 2);
    // A collection made in code starts at the current version, unlike one read without a version,
    // which gets 1.
    EXPECT_EQ(DashboardCollection{}.version, DashboardCollection::currentVersion);
}

TEST(DashboardDocument, AnyBrokenPieceFailsTheWholeDocument)
{
    QJsonObject noSpan = clockWidget;
    noSpan.remove("span");
    QJsonObject badKind = clockWidget;
    // Kind names are matched with their letter case, so "Clock" is not "clock".
    badKind.insert("kind", "Clock");
    QJsonObject kioskKind = gridBoard(clockWidget);
    kioskKind.insert("kind", "carousel");
    QJsonObject bareArrayLayout = gridBoard(clockWidget);
    bareArrayLayout.insert("layout", QJsonArray{});
    QJsonObject noName = gridBoard(clockWidget);
    noName.remove("name");
    QJsonObject badTransition = gridBoard(clockWidget);
    // The board has no kind and so reads as a grid, yet its kiosk settings are still checked.
    badTransition.insert("kiosk", QJsonObject{{"transition", "wipe"}});
    QJsonObject noActive = document(gridBoard(clockWidget));
    noActive.remove("activeBoardID");

    for (const QJsonObject& broken :
         {document(gridBoard(noSpan)), document(gridBoard(badKind)), document(kioskKind),
          document(bareArrayLayout), document(noName), document(badTransition), noActive}) {
        EXPECT_THROW(json::decode<DashboardCollection>(broken), json::DecodeError)
            << json::toBytes(broken, false).toStdString();
        // The fallback to a bare layout must not hide the error, so fromJson has to fail on the
        // same input.
        EXPECT_THROW(DashboardDocument::fromJson(broken), json::DecodeError);
    }
}

TEST(DashboardDocument, LooseCollectionsAreRepresentable)
{
    // An active board id is required even when there are no boards for it to name.
    const auto empty = json::decode<DashboardCollection>(
        object(R"({"activeBoardID":"11111111-2222-4333-8444-555555555555","boards":[]})"));
    EXPECT_TRUE(empty.boards.empty());

    QJsonObject noSections = gridBoard(clockWidget);
    noSections.insert("layout", QJsonObject{{"sections", QJsonArray{}}});
    QJsonObject dangling = document(noSections);
    // The id matches no board and still decodes, because reading checks the form and not the
    // reference. Code that looks up the active board must be ready to find none.
    dangling.insert("activeBoardID", "00000000-0000-4000-8000-000000000001");
    const auto read = json::decode<DashboardCollection>(dangling);
    ASSERT_EQ(read.boards.size(), 1u);
    EXPECT_TRUE(read.boards[0].layout.sections.empty());
    EXPECT_NE(read.activeBoardID, read.boards[0].id);
}

TEST(DashboardDocument, TellsTheEarliestBareLayoutFromACollection)
{
    const DashboardDocument collection =
        DashboardDocument::fromJson(document(gridBoard(clockWidget)));
    EXPECT_FALSE(collection.isBareLayout());

    // The layout object on its own, with "sections" at the top level, is the earliest form.
    const QJsonObject bare = gridBoard(clockWidget).value("layout").toObject();
    const DashboardDocument earliest = DashboardDocument::fromJson(bare);
    // Must hold before the std::get below, which throws if the document holds a collection.
    ASSERT_TRUE(earliest.isBareLayout());
    const auto& layout = std::get<DashboardLayout>(earliest.content);
    ASSERT_EQ(layout.sections.size(), 1u);
    EXPECT_EQ(layout.sections[0].widgets.at(0).kind, WidgetKind::clock);

    // Neither form: the collection's complaint is the one reported.
    try {
        DashboardDocument::fromJson(QJsonObject{{"boards", QJsonArray{}}});
        FAIL() << "read a document without an active board";
    } catch (const json::DecodeError& error) {
        EXPECT_TRUE(error.message().contains("activeBoardID")) << error.what();
    }
    // A "sections" key alone does not make a layout: 3 is no array. Text that is not JSON raises
    // the same error type, so callers need only one handler.
    EXPECT_THROW(DashboardDocument::fromBytes("{\"sections\": 3}"), json::DecodeError);
    EXPECT_THROW(DashboardDocument::fromBytes("not json"), json::DecodeError);
}

TEST(DashboardDocument, FileBytesEscapeSlashesAndReadBack)
{
    DashboardCollection collection = DashboardCollection::sample();
    WidgetConfig config;
    config.web = WebConfig{};
    config.web->url = "https://example.org/a/b";
    // Relies on the sample having at least one board, one section and one widget.
    collection.boards[0].layout.sections[0].widgets[0].config = config;

    const QByteArray bytes = DashboardDocument::fileBytes(collection);
    // The raw string includes the surrounding quotes, so the whole value has to match, with a
    // backslash before every slash.
    EXPECT_TRUE(bytes.contains(R"("https:\/\/example.org\/a\/b")"));
    EXPECT_FALSE(bytes.contains("://"));
    EXPECT_TRUE(bytes.contains("\n    ")); // pretty-printed
    // The escaped slash is ordinary JSON, so reading restores the plain address and the collection
    // compares equal.
    const DashboardDocument read = DashboardDocument::fromBytes(bytes);
    ASSERT_FALSE(read.isBareLayout());
    EXPECT_EQ(std::get<DashboardCollection>(read.content), collection);
}

} // namespace

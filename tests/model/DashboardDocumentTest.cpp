#include "model/Dashboard.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QJsonObject object(const QByteArray& text)
{
    return json::parseBytes(text).toObject();
}

[[maybe_unused]] QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VANTOBEL_FIXTURES_DIR "/dashboard/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

const char* const boardID = "11111111-2222-4333-8444-555555555555";

// One board with one widget, whose board and widget objects the cases below vary.
QJsonObject document(const QJsonObject& board)
{
    return QJsonObject{{"activeBoardID", boardID}, {"boards", QJsonArray{board}}};
}

QJsonObject gridBoard(const QJsonValue& widget)
{
    return QJsonObject{
        {"id", boardID},
        {"name", "Home"},
        {"layout",
         QJsonObject{{"sections", QJsonArray{QJsonObject{
                                      {"id", "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"},
                                      {"title", "Top"},
                                      {"widgets", QJsonArray{widget}}}}}}}};
}

const QJsonObject clockWidget{
    {"id", "99999999-8888-4777-8666-555555555555"}, {"kind", "clock"}, {"span", 4}};

TEST(DashboardDocument, VersionAndBoardKindDefaults)
{
    const auto old = json::decode<DashboardCollection>(document(gridBoard(clockWidget)));
    EXPECT_EQ(old.version, 1);
    ASSERT_EQ(old.boards.size(), 1u);
    EXPECT_EQ(old.boards[0].kind, BoardKind::grid);
    EXPECT_FALSE(old.boards[0].kiosk);

    const QJsonObject written = json::encode(old).toObject();
    EXPECT_EQ(written.value("version"), 1);
    const QJsonObject board = written.value("boards").toArray().at(0).toObject();
    EXPECT_EQ(board.value("kind"), "grid");
    EXPECT_FALSE(board.contains("kiosk"));

    QJsonObject current = document(gridBoard(clockWidget));
    current.insert("version", 2);
    EXPECT_EQ(json::decode<DashboardCollection>(current).version, 2);
    EXPECT_EQ(DashboardCollection{}.version, DashboardCollection::currentVersion);
}

TEST(DashboardDocument, AnyBrokenPieceFailsTheWholeDocument)
{
    QJsonObject noSpan = clockWidget;
    noSpan.remove("span");
    QJsonObject badKind = clockWidget;
    badKind.insert("kind", "Clock");
    QJsonObject kioskKind = gridBoard(clockWidget);
    kioskKind.insert("kind", "carousel");
    QJsonObject bareArrayLayout = gridBoard(clockWidget);
    bareArrayLayout.insert("layout", QJsonArray{});
    QJsonObject noName = gridBoard(clockWidget);
    noName.remove("name");
    QJsonObject badTransition = gridBoard(clockWidget);
    badTransition.insert("kiosk", QJsonObject{{"transition", "wipe"}});
    QJsonObject noActive = document(gridBoard(clockWidget));
    noActive.remove("activeBoardID");

    for (const QJsonObject& broken : {document(gridBoard(noSpan)), document(gridBoard(badKind)),
                                      document(kioskKind), document(bareArrayLayout),
                                      document(noName), document(badTransition), noActive}) {
        EXPECT_THROW(json::decode<DashboardCollection>(broken), json::DecodeError)
            << json::toBytes(broken, false).toStdString();
        EXPECT_THROW(DashboardDocument::fromJson(broken), json::DecodeError);
    }
}

TEST(DashboardDocument, LooseCollectionsAreRepresentable)
{
    const auto empty = json::decode<DashboardCollection>(
        object(R"({"activeBoardID":"11111111-2222-4333-8444-555555555555","boards":[]})"));
    EXPECT_TRUE(empty.boards.empty());

    QJsonObject noSections = gridBoard(clockWidget);
    noSections.insert("layout", QJsonObject{{"sections", QJsonArray{}}});
    QJsonObject dangling = document(noSections);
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

    const QJsonObject bare = gridBoard(clockWidget).value("layout").toObject();
    const DashboardDocument earliest = DashboardDocument::fromJson(bare);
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
    EXPECT_THROW(DashboardDocument::fromBytes("{\"sections\": 3}"), json::DecodeError);
    EXPECT_THROW(DashboardDocument::fromBytes("not json"), json::DecodeError);
}

TEST(DashboardDocument, FileBytesEscapeSlashesAndReadBack)
{
    DashboardCollection collection = DashboardCollection::sample();
    WidgetConfig config;
    config.web = WebConfig{};
    config.web->url = "https://example.org/a/b";
    collection.boards[0].layout.sections[0].widgets[0].config = config;

    const QByteArray bytes = DashboardDocument::fileBytes(collection);
    EXPECT_TRUE(bytes.contains(R"("https:\/\/example.org\/a\/b")"));
    EXPECT_FALSE(bytes.contains("://"));
    EXPECT_TRUE(bytes.contains("\n    ")); // pretty-printed
    const DashboardDocument read = DashboardDocument::fromBytes(bytes);
    ASSERT_FALSE(read.isBareLayout());
    EXPECT_EQ(std::get<DashboardCollection>(read.content), collection);
}

} // namespace

/*
 * Checks how a DashboardStore loads, repairs, upgrades, backs up and saves dashboard.json, and how
 * it moves custom header values from that file into the keyring. A typical test writes bytes into
 * the data folder, builds a store over them with makeStore(), and compares three views: the
 * collection in memory, the file decoded afresh, and the backups beside it. The folder and the
 * keyring outlive a store, so a second makeStore() in the same test stands for the next start of
 * the program. Tests that loop over cases rewrite the file for each one, so that a case does not
 * inherit the previous one's save.
 */
#include "FileSizeLimit.h"
#include "StoreTestSupport.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace storetest;

namespace {

// Adds to the store fixture the ways of looking at the data folder that do not go through the
// store, so that a wrong state in memory cannot hide a wrong file.
class DashboardFile : public StoreFixture {
protected:
    // Lists plain files sorted by name and reads the folder anew on every call. A folder moved
    // aside under a backup name is not counted here; the test for an unreadable file lists those
    // itself.
    QStringList backups() const
    {
        return QDir(home.dataDir())
            .entryList({QStringLiteral("dashboard-backup-*.json")}, QDir::Files, QDir::Name);
    }
    // Decodes the file from scratch and returns a temporary, so a caller that wants a nested part
    // after the statement must copy it rather than bind a reference through operator[] or ->.
    DashboardCollection onDisk() const
    {
        return json::decodeBytes<DashboardCollection>(fileBytes(QStringLiteral("dashboard.json")));
    }
    // Reduces a collection to its board names in order, which lets one comparison check the count,
    // the order and the titles together.
    static std::vector<QString> names(const DashboardCollection& c)
    {
        std::vector<QString> out;
        for (const auto& b : c.boards)
            out.push_back(b.name);
        return out;
    }
};

// The address is fixed so that its origin equals widgetOrigin below; change one and the keychain
// accounts expected by the tests no longer match.
WidgetSpec customWidget(std::vector<CustomConfig::Header> headers)
{
    WidgetConfig config;
    config.custom = CustomConfig{};
    config.custom->url = QStringLiteral("https://example.org/api");
    config.custom->headers = std::move(headers);
    return widget(WidgetKind::custom, config);
}

const QString headerService = QStringLiteral("com.korrim.vantobel.custom-headers");
// The origin of customWidget()'s address.
const QString widgetOrigin = QStringLiteral("https://example.org:443");

// Starts the move and waits until the store reports it finished, since the keyring's answers do
// not arrive within the call.
void moveSecrets(DashboardStore& store)
{
    store.moveSecretsToKeychain();
    // On a timeout the assertion leaves this helper but not the calling test, which goes on with
    // the failure recorded.
    ASSERT_TRUE(waitFor([&] { return !store.isMovingSecrets(); }));
}

} // namespace

TEST_F(DashboardFile, NoFileGivesTheSampleWrittenAsAFreshInstall)
{
    auto& s = makeStore();
    EXPECT_TRUE(s.isFreshInstall());
    ASSERT_EQ(names(s.collection()), std::vector<QString>{"Today"});
    EXPECT_EQ(s.collection().activeBoardID, s.collection().boards[0].id);
    EXPECT_EQ(s.collection().version, 2);
    // No save was asked for: on a fresh install the sample is on disk as soon as the store is
    // constructed.
    EXPECT_EQ(onDisk(), s.collection());
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(s.activeWidgets().size(), 6u);
    for (const auto& spec : s.allWidgets())
        EXPECT_TRUE(s.state(spec.id).isIdle());

    // The next start reads what was written.
    const auto first = s.collection();
    // The file now exists, so the same folder no longer counts as a fresh install. The store
    // member then refers to this second store, which is why the next check goes through it and not
    // through s.
    EXPECT_FALSE(makeStore().isFreshInstall());
    EXPECT_EQ(store->collection(), first);
}

TEST_F(DashboardFile, UnusableFilesAreKeptAsABackupBeforeTheSampleIsSaved)
{
    // The cases fail at different depths: text that does not parse, a collection without a single
    // board, a layout whose sections are a string, and valid JSON whose top level is an array, a
    // string or a number.
    const std::vector<QByteArray> unusable{
        "{ not json",
        R"({"boards": [], "activeBoardID": "4EADE700-0000-4000-8000-000000000001", "version": 2})",
        R"({"sections": "nope"})",
        // Valid JSON of another type at the top.
        "[]",
        R"([{"id": "4EADE700-0000-4000-8000-000000000001", "name": "Home", "layout": {"sections": []}}])",
        R"("dashboard")",
        "42",
    };
    for (const QByteArray& bytes : unusable) {
        SCOPED_TRACE(bytes.toStdString());
        // Clears the copy left by the previous case, so that the count of one below speaks for the
        // current bytes.
        for (const QString& name : backups())
            QFile::remove(QDir(home.dataDir()).filePath(name));
        writeFile(QStringLiteral("dashboard.json"), bytes);

        auto& s = makeStore();
        EXPECT_FALSE(s.isFreshInstall());
        EXPECT_EQ(names(s.collection()), std::vector<QString>{"Today"});
        // Nothing is written at construction; the original is already set aside.
        EXPECT_EQ(fileBytes(QStringLiteral("dashboard.json")), bytes);
        // Fatal on purpose: the lines below index the first backup.
        ASSERT_EQ(backups().size(), 1);
        // Only the start of the name is compared; what follows the date is left open.
        EXPECT_TRUE(backups()[0].startsWith("dashboard-backup-2026-03-02-"));
        EXPECT_EQ(fileBytes(backups()[0]), bytes);
        // The user learns that the board shown is not theirs, and where theirs went.
        const std::optional<QString> notice = s.takeFileNotice();
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->startsWith(QStringLiteral("The dashboard file couldn't be read")))
            << notice->toStdString();
        EXPECT_TRUE(notice->contains(backups()[0])) << notice->toStdString();

        // A second start before any save keeps one copy.
        makeStore();
        // The unusable file is still in place at this second start, so without a check for an
        // existing copy each start would add another.
        EXPECT_EQ(backups().size(), 1);

        // Goes through the member because makeStore() above has put a new store there. This save
        // is the first to write over the unusable bytes, and the backup must still hold them
        // afterwards.
        store->saveLayout();
        EXPECT_EQ(onDisk(), store->collection());
        ASSERT_EQ(backups().size(), 1);
        EXPECT_EQ(fileBytes(backups()[0]), bytes);
    }
}

TEST_F(DashboardFile, AnUnreadableFileIsMovedAsideBeforeTheFirstSave)
{
    // A folder where the file should be: it exists but cannot be read.
    ASSERT_TRUE(QDir(home.dataDir()).mkpath(QStringLiteral("dashboard.json/inner")));
    auto& s = makeStore();
    EXPECT_FALSE(s.isFreshInstall());
    EXPECT_EQ(names(s.collection()), std::vector<QString>{"Today"});
    ASSERT_EQ(backups().size(), 0); // entryList lists files only
    // Asks for folders this time, since the thing moved aside is one; without NoDotAndDotDot the
    // filter would also admit the two special entries.
    const QStringList moved =
        QDir(home.dataDir())
            .entryList({"dashboard-backup-*.json"}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(moved.size(), 1);
    // The inner folder is found under the new name, so the whole folder was renamed and not
    // replaced by an empty one.
    EXPECT_TRUE(QFileInfo::exists(QDir(home.dataDir()).filePath(moved[0] + "/inner")));

    // A file can take the name dashboard.json only because the folder no longer occupies it.
    s.saveLayout();
    EXPECT_EQ(onDisk(), s.collection());
}

TEST_F(DashboardFile, BareLayoutBecomesTodayAndMarkets)
{
    // The oldest form on disk is a single layout with no boards around it. It is encoded here
    // directly, not through a collection, so that the file really lacks the boards, the active id
    // and the version.
    DashboardLayout layout{{DashboardSection{
        QUuid::createUuid(), QStringLiteral("Mine"), {widget(WidgetKind::clock)}}}};
    const QByteArray bytes = json::encodeBytes(layout, true);
    writeFile(QStringLiteral("dashboard.json"), bytes);

    auto& s = makeStore();
    const auto& c = s.collection();
    ASSERT_EQ(names(c), (std::vector<QString>{"Today", "Markets"}));
    // The user's layout becomes the first board unchanged, section ids included; the second board
    // is supplied by the store.
    EXPECT_EQ(c.boards[0].layout, layout);
    EXPECT_EQ(c.boards[1].layout.sections.size(), 2u);
    EXPECT_EQ(c.boards[1].layout.sections[0].title, "Markets & Machine");
    EXPECT_EQ(c.activeBoardID, c.boards[0].id);
    EXPECT_EQ(c.version, 2);
    EXPECT_FALSE(c.boards[0].kiosk);
    // Rewritten in the current form only by the next save.
    EXPECT_EQ(fileBytes(QStringLiteral("dashboard.json")), bytes);
    // Nothing in the file was lost in reading it, so no copy is set aside.
    EXPECT_TRUE(backups().isEmpty());
    s.saveLayout();
    EXPECT_EQ(onDisk(), c);
}

TEST_F(DashboardFile, VersionUpgrade)
{
    // One upgrade case: what is written, and what the store must hold after loading it.
    struct Case {
        const char* name;
        qint64 version;
        // Adds a kiosk board named Wall to the file. Its name differs from the one the upgrade
        // gives, so the two can be told apart.
        bool hasKiosk;
        std::vector<QString> boards;
        qint64 versionAfter;
        // Whether construction alone writes the upgraded form back; where false, the file must
        // still decode to what the test wrote.
        bool saved;
    };
    // From version 1, Home alone gains a Kiosk board and becomes version 2; Home with Wall already
    // has a kiosk, so it gains no board and just the number goes from 1 to 2. Version 3 is above
    // the current number and is neither changed nor lowered.
    const std::vector<Case> cases{
        {"version 1 without kiosk", 1, false, {"Home", "Kiosk"}, 2, true},
        {"version 1 with kiosk", 1, true, {"Home", "Wall"}, 2, true},
        {"version 3", 3, false, {"Home"}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DashboardBoard> boards{board("Home", {widget(WidgetKind::clock)})};
        if (c.hasKiosk)
            boards.push_back(board("Wall", {widget(WidgetKind::clock)}, BoardKind::kiosk));
        const auto written = collection(boards, c.version);
        writeCollection(written);

        auto& s = makeStore();
        EXPECT_EQ(names(s.collection()), c.boards);
        EXPECT_EQ(s.collection().version, c.versionAfter);
        // Adding a board must not switch the user to it.
        EXPECT_EQ(s.collection().activeBoardID, written.activeBoardID);
        if (c.saved)
            EXPECT_EQ(onDisk(), s.collection());
        else
            EXPECT_EQ(onDisk(), written);
        // True for the first case alone: the second ends in Wall and the third in Home. The
        // expected names are tested, not the loaded ones, so a missing board fails above instead
        // of skipping this block.
        if (c.boards.back() == "Kiosk") {
            const auto& kiosk = s.collection().boards.back();
            EXPECT_EQ(kiosk.kind, BoardKind::kiosk);
            EXPECT_EQ(kiosk.layout.sections.at(0).title, "Playlist");
        }
    }
    // The stored number is written back as it is.
    makeStore().saveLayout();
    // Relies on the version 3 case being the last in the list, since its file is the one still on
    // disk.
    EXPECT_EQ(onDisk().version, 3);
}

TEST_F(DashboardFile, TheUpgradesKioskBoardStartsAtTheHeadersHomePlace)
{
    const UserDefaults defaults = UserDefaults::standard();
    // Writes a version 1 file on every call, because the upgrade is saved as version 2 at once and
    // a second start would find nothing to upgrade. The widget read is the first one on the added
    // board, and its config is returned as a copy.
    auto upgradedWeather = [&] {
        writeCollection(collection({board("Home", {widget(WidgetKind::clock)})}, 1));
        return makeStore().collection().boards.back().layout.sections.at(0).widgets.at(0).config;
    };
    // Without any stored place the widget has a config, but an empty one.
    EXPECT_EQ(upgradedWeather(), WidgetConfig{});

    defaults.setString("PlaxaHeaderPlaceName", "Bergen");
    defaults.setNumber("PlaxaHeaderPlaceLatitude", 60.39);
    EXPECT_EQ(upgradedWeather(), WidgetConfig{}); // no longitude: no home place

    // With the longitude the place is complete: name, latitude and longitude are all present. The
    // temperature unit set next is expected to come along with it.
    defaults.setNumber("PlaxaHeaderPlaceLongitude", 5.32);
    defaults.setBool("PlaxaHeaderCelsius", false);
    WidgetConfig expected;
    expected.place = Place{"Bergen", 60.39, 5.32};
    expected.usesCelsius = false;
    EXPECT_EQ(upgradedWeather(), expected);
}

TEST_F(DashboardFile, ActiveBoardRepairIsNotSavedByItself)
{
    auto written = collection({board("One", {}), board("Two", {})});
    // A fresh id matches no board, so the store has to choose one itself, and it takes the first.
    written.activeBoardID = QUuid::createUuid();
    writeCollection(written);
    auto& s = makeStore();
    EXPECT_EQ(s.collection().activeBoardID, written.boards[0].id);
    // The file still names the unknown id: the repair lives in memory until something else causes
    // a save.
    EXPECT_EQ(onDisk().activeBoardID, written.activeBoardID);
}

TEST_F(DashboardFile, CustomHeaderValuesMoveIntoTheKeychain)
{
    // One header has a value to protect and the other is empty; the empty one must not produce a
    // keychain item.
    const QUuid secretID = QUuid::createUuid();
    const QUuid emptyID = QUuid::createUuid();
    auto spec = customWidget(
        {{secretID, "Authorization", true, "Bearer tok-1"}, {emptyID, "Accept", false, ""}});
    // Older files stored the value in the clear; the model no longer writes it, so put it in.
    QByteArray bytes = DashboardDocument::fileBytes(collection({board("Home", {spec})}));
    const QByteArray marker = R"("name": "Authorization")";
    // The marker depends on the exact spacing the writer uses. If that changed, the replacement
    // below would do nothing and the test would run on a file without plaintext, so it stops here
    // instead.
    ASSERT_TRUE(bytes.contains(marker));
    bytes.replace(marker, marker + R"(, "value": "Bearer tok-1")");
    writeFile(QStringLiteral("dashboard.json"), bytes);

    auto& s = makeStore();
    // Nothing moves before the window is up.
    EXPECT_EQ(keyring->writes, 0);
    EXPECT_TRUE(fileBytes(QStringLiteral("dashboard.json")).contains("tok-1"));
    moveSecrets(s);
    // An item is addressed by the service together with an account made from the header's id and
    // the origin of the widget's address, so the same header at another origin has a different
    // item.
    EXPECT_EQ(
        (keyring->items[{headerService, CustomConfig::keychainAccount(secretID, widgetOrigin)}]),
        "Bearer tok-1");
    // One item, not two: the empty Accept value was not stored.
    EXPECT_EQ(keyring->items.size(), 1u);
    const auto& headers =
        s.collection().boards[0].layout.sections[0].widgets[0].config->custom->headers;
    // After the move the model keeps just the mark that a secret exists; the value itself is gone
    // from memory, and two lines on from the file as well.
    EXPECT_TRUE(headers[0].hasSecret);
    EXPECT_TRUE(headers[0].value.isEmpty());
    EXPECT_FALSE(headers[1].hasSecret);
    EXPECT_FALSE(fileBytes(QStringLiteral("dashboard.json")).contains("tok-1"));
    // The move writes the file itself; no saveLayout() has been called up to here.
    EXPECT_EQ(onDisk(), s.collection());

    // A keychain that refuses: the plaintext is all there is, so it stays, in memory and in
    // every file written, until a later start moves it.
    keyring->items.clear();
    keyring->refuseWrites = true;
    // Puts the plaintext file back, since the successful move above has rewritten it without the
    // value.
    writeFile(QStringLiteral("dashboard.json"), bytes);
    auto& t = makeStore();
    moveSecrets(t);
    const auto& kept =
        t.collection().boards[0].layout.sections[0].widgets[0].config->custom->headers;
    EXPECT_EQ(kept[0].value, "Bearer tok-1");
    t.saveLayout();
    // Copies the headers, because the collection onDisk() returns is gone at the end of the
    // statement.
    const auto reread = onDisk().boards[0].layout.sections[0].widgets[0].config->custom->headers;
    EXPECT_EQ(reread[0].value, "Bearer tok-1");
    EXPECT_EQ(reread[0].id, secretID);
    EXPECT_TRUE(reread[1].value.isEmpty());

    keyring->refuseWrites = false;
    // Starts from the file that the save above wrote, so it also shows that a refused value
    // survives a restart and can still be moved from there.
    moveSecrets(makeStore());
    EXPECT_EQ(
        (keyring->items[{headerService, CustomConfig::keychainAccount(secretID, widgetOrigin)}]),
        "Bearer tok-1");
    EXPECT_FALSE(fileBytes(QStringLiteral("dashboard.json")).contains("tok-1"));
}

// Values that earlier versions kept under the header's id alone move to the item of the
// origin the file records for them, when that origin is the widget's own; the old item goes
// only once the new one is written.
TEST_F(DashboardFile, ValuesUnderTheOldAccountMoveToTheirOrigin)
{
    // Three headers that differ in the origin recorded for them: the widget's own, another site's,
    // and none. Just the first may have its value moved.
    const QUuid own = QUuid::createUuid();
    const QUuid elsewhere = QUuid::createUuid();
    const QUuid unbound = QUuid::createUuid();
    const QString otherOrigin = QStringLiteral("https://other.example:443");
    // In each header the fourth field is the value, empty here because the secret is in the
    // keyring, and the fifth is the recorded origin.
    writeCollection(
        collection({board("Home", {customWidget({{own, "Authorization", true, "", widgetOrigin},
                                                 {elsewhere, "X-Elsewhere", true, "", otherOrigin},
                                                 {unbound, "X-Unbound", true, "", ""}})})}));
    // Key of an item in the older form, built from the header's id with no origin in it.
    const auto old = [](const QUuid& id) {
        return std::pair{headerService, CustomConfig::legacyKeychainAccount(id)};
    };
    const auto at = [](const QUuid& id, const QString& origin) {
        return std::pair{headerService, CustomConfig::keychainAccount(id, origin)};
    };
    // Replaces the whole keyring, so items from an earlier phase cannot satisfy a later check.
    const auto putOld = [&] {
        keyring->items = {{old(own), "Bearer own"},
                          {old(elsewhere), "Bearer elsewhere"},
                          {old(unbound), "Bearer unbound"}};
    };

    // A keyring that refuses the new item keeps the old one.
    putOld();
    keyring->refuseWrites = true;
    moveSecrets(makeStore());
    EXPECT_EQ(keyring->items.count(old(own)), 1u);
    // Still the three old items and nothing else: no half-finished new one is left beside them.
    EXPECT_EQ(keyring->items.size(), 3u);

    keyring->refuseWrites = false;
    moveSecrets(makeStore());
    EXPECT_EQ(keyring->items[at(own, widgetOrigin)], "Bearer own");
    EXPECT_EQ(keyring->items.count(old(own)), 0u);
    // Neither an origin that is not the widget's nor a missing one takes a value.
    EXPECT_EQ(keyring->items.count(at(elsewhere, otherOrigin)), 0u);
    EXPECT_EQ(keyring->items.count(at(elsewhere, widgetOrigin)), 0u);
    EXPECT_EQ(keyring->items.count(at(unbound, widgetOrigin)), 0u);
    EXPECT_EQ(keyring->items.count(old(elsewhere)), 1u);
    EXPECT_EQ(keyring->items.count(old(unbound)), 1u);
    // Nothing in the file is rewritten for it: the origins stay as they were.
    const auto headers = onDisk().boards[0].layout.sections[0].widgets[0].config->custom->headers;
    EXPECT_EQ(headers[1].origin, otherOrigin);
    EXPECT_TRUE(headers[2].origin.isEmpty());

    // A value saved for the origin since is newer than an old item left behind.
    keyring->items = {{old(own), "Bearer older"}, {at(own, widgetOrigin), "Bearer newer"}};
    moveSecrets(makeStore());
    EXPECT_EQ(keyring->items[at(own, widgetOrigin)], "Bearer newer");
    EXPECT_EQ(keyring->items.count(old(own)), 0u);
}

TEST_F(DashboardFile, AKeyringThatNeverAnswersCostsOneWaitAndKeepsTheValues)
{
    // Four headers, so that a wait per header would take about two seconds and stand out clearly
    // from a single wait of half a second.
    std::vector<CustomConfig::Header> headers;
    for (int i = 0; i < 4; ++i)
        headers.push_back({QUuid::createUuid(), QStringLiteral("X-Key-%1").arg(i), true, ""});
    QByteArray bytes =
        DashboardDocument::fileBytes(collection({board("Home", {customWidget(headers)})}));
    for (int i = 0; i < 4; ++i) {
        // The closing quote belongs to the marker, so the value is inserted after the complete
        // name. X-Key-2, for example, is followed by a value field holding secret-2.
        const QByteArray marker = QStringLiteral(R"("name": "X-Key-%1")").arg(i).toUtf8();
        bytes.replace(marker, marker + QStringLiteral(R"(, "value": "secret-%1")").arg(i).toUtf8());
    }
    writeFile(QStringLiteral("dashboard.json"), bytes);
    keyring->neverAnswer = true;

    auto& s = makeStore();
    // Runs the ordinary start instead of the moveSecrets() helper; the move has to follow from it.
    s.start();
    QElapsedTimer waited;
    waited.start();
    // Waits for the first write before asking whether the move is over: until it has begun,
    // isMovingSecrets() may be false simply because nothing has happened yet.
    ASSERT_TRUE(waitFor([&] { return keyring->writes > 0; }));
    // The limit is longer than four waits in a row, so a wait per header would be reported by the
    // time check below and not as a plain timeout here.
    ASSERT_TRUE(waitFor([&] { return !s.isMovingSecrets(); }, 3000));
    // The keyring's wait is half a second here: once, not once per header.
    EXPECT_LT(waited.elapsed(), 1400);
    // After the first request goes unanswered the remaining three are not tried.
    EXPECT_EQ(keyring->writes, 1);
    s.saveLayout();
    // All four values are still in the file in plain text, including those that were never offered
    // to the keyring.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(fileBytes(QStringLiteral("dashboard.json"))
                        .contains(QStringLiteral("secret-%1").arg(i).toUtf8()));
}

TEST_F(DashboardFile, LayoutAndWidgetLists)
{
    auto first = board("One", {widget(WidgetKind::clock), widget(WidgetKind::weather)});
    auto second = board("Two", {widget(WidgetKind::stocks)});
    auto written = collection({first, second});
    // Makes the second board active, so that a result taken from the first board by mistake would
    // show.
    written.activeBoardID = second.id;
    writeCollection(written);
    auto& s = makeStore();

    ASSERT_EQ(s.activeWidgets().size(), 1u);
    EXPECT_EQ(s.activeWidgets()[0].kind, WidgetKind::stocks);
    ASSERT_EQ(s.allWidgets().size(), 3u);
    // The list runs through the boards in order: two widgets from the first, then the one of the
    // second at index 2.
    EXPECT_EQ(s.allWidgets()[2].kind, WidgetKind::stocks);
    EXPECT_EQ(s.widget(first.layout.sections[0].widgets[1].id)->kind, WidgetKind::weather);
    // An unknown id gives an empty result, so callers have to test it before use.
    EXPECT_FALSE(s.widget(QUuid::createUuid()));

    DashboardLayout replaced{{DashboardSection{QUuid::createUuid(), "New", {}}}};
    // Takes no board argument: the layout goes to the active board, index 1 here, and the other
    // board stays as it was.
    s.setLayout(replaced);
    EXPECT_EQ(s.collection().boards[1].layout, replaced);
    EXPECT_EQ(s.collection().boards[0].layout, first.layout);
    EXPECT_EQ(onDisk(), written); // assigning neither saves nor announces
}

// The file with one widget's JSON changed.
QByteArray withWidgetChanged(const QByteArray& bytes, const QUuid& id,
                             const std::function<void(QJsonObject&)>& change)
{
    // Qt's JSON objects and arrays are values, so each step down yields a copy. Just the first
    // section of the first board is searched, and an id not found there leaves the content
    // unchanged.
    QJsonObject root = QJsonDocument::fromJson(bytes).object();
    QJsonArray boards = root.value("boards").toArray();
    QJsonObject board = boards.at(0).toObject();
    QJsonObject layout = board.value("layout").toObject();
    QJsonArray sections = layout.value("sections").toArray();
    QJsonObject section = sections.at(0).toObject();
    QJsonArray widgets = section.value("widgets").toArray();
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        QJsonObject widget = widgets.at(i).toObject();
        // Compares with the text form the writer uses for ids, so the bytes passed in must still
        // carry the id in that form.
        if (widget.value("id").toString() == json::uuidText(id)) {
            change(widget);
            widgets.replace(i, widget);
        }
    }
    // Puts the changed copies back from the inside out. Leaving out one of these steps would
    // silently drop the change, because the parent still holds the old value.
    section.insert("widgets", widgets);
    sections.replace(0, section);
    layout.insert("sections", sections);
    board.insert("layout", layout);
    boards.replace(0, board);
    root.insert("boards", boards);
    return QJsonDocument(root).toJson();
}

// One widget whose settings cannot be read costs only itself: the rest of the board loads, the
// file as it was is kept as a backup, and the window is told once where that is.
TEST_F(DashboardFile, AWidgetThatCannotBeReadIsLeftOutAloneAndNamedOnce)
{
    const WidgetSpec first = widget(WidgetKind::weather);
    const WidgetSpec bad = widget(WidgetKind::clock);
    const WidgetSpec last = widget(WidgetKind::stocks);
    const QByteArray good =
        DashboardDocument::fileBytes(collection({board("Home", {first, bad, last})}));
    // Three ways to spoil a widget: text where a number belongs, a kind that does not exist, and
    // text where the clock's settings expect a list. Its id stays readable in all three.
    const auto wrongSpan = [](QJsonObject& w) { w.insert("span", "six"); };
    const auto unknownKind = [](QJsonObject& w) { w.insert("kind", "sundial"); };
    const auto wrongConfig = [](QJsonObject& w) {
        w.insert("config", QJsonObject{{"clock", QJsonObject{{"zones", "UTC"}}}});
    };
    struct Case {
        const char* label;
        QByteArray bytes;
        // Ids that must survive, in file order.
        std::vector<QUuid> kept;
    };
    // The last case nests two calls: the first spoils the middle widget and the second takes those
    // bytes and spoils the final one, which leaves one survivor.
    const Case cases[] = {
        {"a wrong-typed value", withWidgetChanged(good, bad.id, wrongSpan), {first.id, last.id}},
        {"a kind no version knows",
         withWidgetChanged(good, bad.id, unknownKind),
         {first.id, last.id}},
        {"a wrong-typed setting",
         withWidgetChanged(good, bad.id, wrongConfig),
         {first.id, last.id}},
        {"two of them",
         withWidgetChanged(withWidgetChanged(good, bad.id, wrongSpan), last.id, unknownKind),
         {first.id}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString& name : backups())
            QFile::remove(QDir(home.dataDir()).filePath(name));
        writeFile(QStringLiteral("dashboard.json"), c.bytes);

        auto& s = makeStore();
        std::vector<QUuid> kept;
        for (const auto& spec : s.allWidgets())
            kept.push_back(spec.id);
        // Compares the order as well as the ids, so a dropped widget must not disturb its
        // neighbours.
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(names(s.collection()), std::vector<QString>{"Home"});
        ASSERT_EQ(backups().size(), 1);
        EXPECT_EQ(fileBytes(backups()[0]), c.bytes);
        const std::optional<QString> notice = s.takeFileNotice();
        ASSERT_TRUE(notice);
        // The file holds three widgets, so two kept means one was lost and one kept means two
        // were, and the wording follows that count.
        EXPECT_TRUE(notice->startsWith(c.kept.size() == 2
                                           ? QStringLiteral("One widget couldn't be read")
                                           : QStringLiteral("2 widgets couldn't be read")))
            << notice->toStdString();
        EXPECT_TRUE(notice->contains(backups()[0])) << notice->toStdString();
        // Taking the notice clears it, so it is shown once.
        EXPECT_FALSE(s.takeFileNotice());

        // What the user edits next is written over the file; the backup keeps the widget.
        s.saveLayout();
        EXPECT_EQ(onDisk(), s.collection());
        EXPECT_EQ(fileBytes(backups()[0]), c.bytes);
        // The saved file no longer contains the spoiled widget, so the next start has nothing to
        // report.
        EXPECT_FALSE(makeStore().takeFileNotice());
    }
}

TEST_F(DashboardFile, IdentifiersInBracesOrLowerCaseAreRead)
{
    const WidgetSpec spec = widget(WidgetKind::weather);
    // Rewrites the id in lower case with braces around it. It must be read as the same id, not
    // taken for damage and not replaced by a new one.
    const QByteArray bytes = withWidgetChanged(
        DashboardDocument::fileBytes(collection({board("Home", {spec})})), spec.id,
        [&](QJsonObject& w) { w.insert("id", spec.id.toString(QUuid::WithBraces).toLower()); });
    writeFile(QStringLiteral("dashboard.json"), bytes);
    auto& s = makeStore();
    ASSERT_EQ(s.allWidgets().size(), 1u);
    EXPECT_EQ(s.allWidgets()[0].id, spec.id);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_FALSE(s.takeFileNotice());
}

TEST_F(DashboardFile, LongNamesTitlesAndLabelsAreCutToWhatAViewShows)
{
    // About a million characters, far beyond the 500 that are kept.
    const QString huge = QString(1024 * 1024, QLatin1Char('W'));
    WidgetConfig customConfig;
    customConfig.custom = CustomConfig{};
    customConfig.custom->title = huge;
    WidgetConfig webConfig;
    webConfig.web = WebConfig{};
    webConfig.web->title = huge;
    WidgetConfig taskConfig;
    taskConfig.taskList = TaskListConfig{};
    taskConfig.taskList->tasks.push_back({QUuid::createUuid(), huge, false});
    WidgetConfig linkConfig;
    linkConfig.links = std::vector<WidgetConfig::Link>{
        {QUuid::createUuid(), huge, QStringLiteral("star"), QStringLiteral("https://example.org")}};
    // An emoji across the cut is not split in half.
    WidgetConfig placeConfig;
    // The emoji takes two UTF-16 units, at positions 499 and 500. A cut at exactly 500 would keep
    // its first half, so the name has to end one unit earlier, at 499.
    placeConfig.place =
        Place{QString(499, QLatin1Char('p')) + QStringLiteral("\U0001F600") + huge, 59.91, 10.75};

    DashboardCollection c = collection(
        {board(huge, {widget(WidgetKind::custom, customConfig), widget(WidgetKind::web, webConfig),
                      widget(WidgetKind::tasks, taskConfig), widget(WidgetKind::links, linkConfig),
                      widget(WidgetKind::weather, placeConfig)})});
    c.boards[0].layout.sections[0].title = huge;
    writeCollection(c);
    // Taken before the store is built, because loading writes the shortened texts back to this
    // file.
    const QByteArray original = fileBytes(QStringLiteral("dashboard.json"));

    auto& s = makeStore();
    const auto& read = s.collection().boards.at(0);
    const auto& widgets = read.layout.sections.at(0).widgets;
    ASSERT_EQ(widgets.size(), 5u);
    const std::vector<QString> texts{read.name,
                                     read.layout.sections[0].title,
                                     widgets[0].config->custom->title,
                                     widgets[1].config->web->title,
                                     widgets[2].config->taskList->tasks.at(0).title,
                                     widgets[3].config->links->at(0).label};
    for (const QString& text : texts) {
        EXPECT_EQ(text.size(), 500);
        // The kept text is the beginning of the long one, with no ellipsis or other mark added.
        EXPECT_TRUE(huge.startsWith(text));
    }
    EXPECT_EQ(widgets[4].config->place->name, QString(499, QLatin1Char('p')));
    // What is not shown as a name keeps its length.
    EXPECT_EQ(widgets[3].config->links->at(0).url, QStringLiteral("https://example.org"));
    // Shortening keeps a backup but, unlike a widget that is left out, is not announced.
    EXPECT_FALSE(s.takeFileNotice());

    // The file is written back as read; the backup keeps the texts whole.
    EXPECT_EQ(onDisk(), s.collection());
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(fileBytes(backups()[0]), original);
    // Seven long texts made the file more than seven megabytes; cut to 500 characters apiece they
    // come to a few kilobytes, well under this limit.
    EXPECT_LT(fileBytes(QStringLiteral("dashboard.json")).size(), 64 * 1024);
}

TEST_F(DashboardFile, RepeatedIdentifiersAreMadeFreshSoThatEveryOneIsShown)
{
    const WidgetSpec first = widget(WidgetKind::clock);
    WidgetSpec second = widget(WidgetKind::weather);
    WidgetSpec third = widget(WidgetKind::stocks);
    // All three widgets now share one id, twice on the same board and once on the other, so
    // uniqueness has to hold across boards as well as within a section.
    second.id = first.id;
    third.id = first.id;
    DashboardCollection c = collection({board("Home", {first, second}), board("Work", {third})});
    // The second board and its section repeat the first's ids too.
    c.boards[1].id = c.boards[0].id;
    c.boards[1].layout.sections[0].id = c.boards[0].layout.sections[0].id;
    writeCollection(c);

    auto& s = makeStore();
    const std::vector<WidgetSpec> all = s.allWidgets();
    ASSERT_EQ(all.size(), 3u);
    // The first holder of an id keeps it, and the later ones get new ids.
    EXPECT_EQ(all[0].id, first.id);
    EXPECT_EQ(all[0].kind, WidgetKind::clock);
    EXPECT_EQ(all[1].kind, WidgetKind::weather);
    EXPECT_EQ(all[2].kind, WidgetKind::stocks);
    // A set drops duplicates, so a size of three means three different ids.
    const QSet<QUuid> widgetIDs{all[0].id, all[1].id, all[2].id};
    EXPECT_EQ(widgetIDs.size(), 3);
    const auto& boards = s.collection().boards;
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].id, c.boards[0].id);
    EXPECT_NE(boards[1].id, boards[0].id);
    EXPECT_NE(boards[1].layout.sections[0].id, boards[0].layout.sections[0].id);
    // Both boards had the id that the file may name as active; it now belongs to the first one
    // alone.
    EXPECT_EQ(s.collection().activeBoardID, boards[0].id);
    EXPECT_TRUE(s.section(boards[0].layout.sections[0].id));
    // Looking up the section by id finds the first board's, with two widgets; the repeated section
    // on the second board holds one.
    EXPECT_EQ(s.section(boards[0].layout.sections[0].id)->widgets.size(), 2u);

    // The file is written sound, and the next start keeps the ids made now.
    EXPECT_EQ(onDisk(), s.collection());
    // A copy to compare with after the store has been replaced. If the new ids were not saved, the
    // next start would make different ones and the comparison would fail.
    const DashboardCollection written = s.collection();
    EXPECT_EQ(makeStore().collection(), written);
}

namespace {

// What a newer version might write: version 3, and a field this one does not know at every
// level of the file.
QByteArray newerVersionFile(const DashboardCollection& collection)
{
    // The collection's first widget must have a task list with at least one task, as tasksWidget()
    // gives it, because the notes are added along that path.
    QJsonObject root = QJsonDocument::fromJson(DashboardDocument::fileBytes(collection)).object();
    // Returns a copy of the object with one extra field; the value passed in is not altered.
    const auto with = [](QJsonValue value, const char* key) {
        QJsonObject object = value.toObject();
        object.insert(QLatin1String(key), QStringLiteral("kept"));
        return object;
    };
    // Returns a copy of the array with its first item exchanged and the others as they were.
    const auto first = [](const QJsonValue& array, const QJsonValue& item) {
        QJsonArray out = array.toArray();
        out.replace(0, item);
        return out;
    };
    // Walks down first, then rebuilds upwards: each level gets its changed child before it is
    // itself placed in its parent, since all of these are copies.
    QJsonObject board = root.value("boards").toArray().at(0).toObject();
    QJsonObject layout = board.value("layout").toObject();
    QJsonObject section = layout.value("sections").toArray().at(0).toObject();
    QJsonObject widget = section.value("widgets").toArray().at(0).toObject();
    QJsonObject config = widget.value("config").toObject();
    QJsonObject taskList = config.value("taskList").toObject();
    taskList.insert("tasks", first(taskList.value("tasks"),
                                   with(taskList.value("tasks").toArray().at(0), "taskNote")));
    config.insert("taskList", taskList);
    widget = with(widget, "widgetNote");
    widget.insert("config", with(config, "configNote"));
    section = with(section, "sectionNote");
    section.insert("widgets", first(section.value("widgets"), widget));
    layout.insert("sections", first(layout.value("sections"), section));
    board = with(board, "boardNote");
    board.insert("layout", layout);
    root = with(root, "collectionNote");
    root.insert("boards", first(root.value("boards"), board));
    // Replaces the number the writer put in, so the file claims to be newer than the 2 a fresh
    // install gets.
    root.insert("version", 3);
    return QJsonDocument(root).toJson();
}

// Has one task from the start, so that newerVersionFile() finds an item to put its innermost note
// on.
WidgetSpec tasksWidget()
{
    WidgetConfig config;
    config.taskList = TaskListConfig{};
    config.taskList->tasks.push_back({QUuid::createUuid(), QStringLiteral("Milk"), false});
    return widget(WidgetKind::tasks, config);
}

} // namespace

// A file a newer version wrote reads as far as this version knows it. Before anything is
// written over it a copy is kept, and the user learns where; a file of that version that
// this one wrote itself holds nothing it would lose, and is not copied again.
TEST_F(DashboardFile, AFileOfANewerVersionIsCopiedBeforeItIsSavedOver)
{
    const WidgetSpec tasks = tasksWidget();
    const QByteArray newer = newerVersionFile(collection({board("Home", {tasks})}));
    writeFile(QStringLiteral("dashboard.json"), newer);

    auto& s = makeStore();
    // The higher number is kept in memory, so later saves do not relabel the file as an older one.
    EXPECT_EQ(s.collection().version, 3);
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(fileBytes(backups()[0]), newer);
    const std::optional<QString> notice = s.takeFileNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->startsWith(
        QStringLiteral("The dashboard file was written by a newer version of Vantobel.")))
        << notice->toStdString();
    // The notice gives the full path in the platform's own notation, so the user can find the
    // copy.
    EXPECT_TRUE(
        notice->contains(QDir::toNativeSeparators(QDir(home.dataDir()).filePath(backups()[0]))))
        << notice->toStdString();

    std::vector<TodoItem> list = s.widget(tasks.id)->config->taskList->tasks;
    list.push_back({QUuid::createUuid(), QStringLiteral("Bread"), false});
    // An ordinary edit is what writes over the newer file. Fields this version does not know are
    // lost from it at that point and remain in the backup, which the checks below compare byte for
    // byte.
    s.persistTasks(tasks.id, list);
    EXPECT_EQ(onDisk().version, 3);
    EXPECT_EQ(
        onDisk().boards.at(0).layout.sections.at(0).widgets.at(0).config->taskList->tasks.size(),
        2u);
    // The copy made at loading is enough; the save does not add a second one.
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(fileBytes(backups()[0]), newer);

    // Now the file is this version's own writing.
    auto& again = makeStore();
    EXPECT_EQ(again.collection().version, 3);
    EXPECT_FALSE(again.takeFileNotice());
    EXPECT_EQ(backups().size(), 1);
}

// Where no copy can be kept (a full disk), the file of the newer version is not written over:
// the save fails and says why, and goes through once the copy is made.
TEST_F(DashboardFile, AFileOfANewerVersionIsNotSavedOverUntilItsCopyIsKept)
{
    const WidgetSpec tasks = tasksWidget();
    const QByteArray newer = newerVersionFile(collection({board("Home", {tasks})}));
    writeFile(QStringLiteral("dashboard.json"), newer);

    // Caps file size at half of the newer file, so a full copy cannot be completed. The file
    // itself is written before the cap, and the optional lets the cap be lifted in the middle of
    // the test.
    std::optional<FileSizeLimit> full(std::in_place, rlim_t(newer.size() / 2));
    ASSERT_TRUE(full->active());
    // Built by hand for its own delays: no delay before a save, and a retry an hour away, so that
    // a retry by timer cannot get in before the checks. The second attempt happens when the test
    // asks for it.
    auto deps = dependencies();
    deps.saveDelay = std::chrono::milliseconds(0);
    deps.saveRetryDelay = std::chrono::hours(1);
    store = std::make_unique<DashboardStore>(deps);
    auto& s = *store;
    // The failed attempt leaves no partial copy under a backup name.
    EXPECT_TRUE(backups().isEmpty());
    const std::optional<QString> notice = s.takeFileNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->endsWith(QStringLiteral("It is not saved over until a copy can be kept.")))
        << notice->toStdString();

    std::vector<TodoItem> list = s.widget(tasks.id)->config->taskList->tasks;
    list.push_back({QUuid::createUuid(), QStringLiteral("Bread"), false});
    s.persistTasks(tasks.id, list);
    // Forces the pending save to be tried now, so that its outcome can be read on the next line.
    s.flushWrites();
    EXPECT_EQ(s.saveProblem(),
              QStringLiteral("Layout couldn't be saved: the file of a newer version could not be "
                             "copied (File too large)"));
    // The refusal comes before the file is touched: its bytes are exactly those of the newer
    // version.
    EXPECT_EQ(fileBytes(QStringLiteral("dashboard.json")), newer);

    full.reset();
    // Tries again without a new edit: the change from before is still pending in the store.
    s.flushWrites();
    EXPECT_FALSE(s.saveProblem());
    // The copy missed at loading is made during this save, ahead of the write, and so still holds
    // the newer bytes.
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(fileBytes(backups()[0]), newer);
    // Two tasks, Milk and Bread: the edit made while saving was blocked has not been lost.
    EXPECT_EQ(
        onDisk().boards.at(0).layout.sections.at(0).widgets.at(0).config->taskList->tasks.size(),
        2u);
}

// A file a full disk left empty holds nothing to keep: the starter board is shown and no
// empty copy is made to pass for a backup.
TEST_F(DashboardFile, AnEmptyFileGetsNoEmptyBackup)
{
    // No bytes at all, and whitespace alone: both count as empty, unlike the broken texts tested
    // earlier, which do get a backup.
    for (const QByteArray& bytes : {QByteArray(), QByteArray(" \n")}) {
        writeFile(QStringLiteral("dashboard.json"), bytes);
        auto& s = makeStore();
        EXPECT_EQ(names(s.collection()), std::vector<QString>{"Today"});
        EXPECT_TRUE(backups().isEmpty());
        // With nothing to preserve, the save goes straight over the empty file.
        s.saveLayout();
        EXPECT_EQ(onDisk(), s.collection());
    }
}

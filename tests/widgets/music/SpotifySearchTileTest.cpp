/*
 * Drives the search tile with synthetic key and mouse events, then checks its mode, the requests
 * it sent, and what reached the player or the desktop. The fixture stores a client id and a
 * secret, points both Spotify hosts at a local server, and swaps the installed check and the URL
 * opener for lambdas over its own members. A test sets its route for the search before searching,
 * then pumps events with waitFor until the tile's mode variant holds the expected state. Settings
 * and token are shared across the process, so they are dropped before and after a fixture test.
 * The row list and the message panel are also measured on their own, and the last test renders the
 * tile's states to images.
 */
#include "FakeKeychain.h"
#include "MusicTesting.h"

#include "look/ChromeButton.h"
#include "look/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "widgets/music/SpotifyResultViews.h"
#include "widgets/music/SpotifySearchSettings.h"
#include "widgets/music/SpotifySearchTile.h"
#include "widgets/music/SpotifyTokenStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <chrono>
#include <cmath>
#include <memory>

using namespace MusicTesting;

namespace {

// The service and account name one keychain entry. SetUp fills it and the credentials test
// overwrites it, so both have to use this same pair for the second put to replace the first.
const QString keychainService = QStringLiteral("com.korrim.vantobel.spotify-search");
const QString keychainAccount = QStringLiteral("spotify-search-secret");

// Builds a track whose fields follow from its index, so expectations can be worked out: sample(0)
// lasts 180 seconds, which the row test reads as "3:00", and sample(2) has the uri that the
// playing mark is matched against.
SpotifyTrack sample(int i)
{
    SpotifyTrack track;
    track.id = QStringLiteral("id%1").arg(i);
    track.uri = QStringLiteral("spotify:track:id%1").arg(i);
    track.name = QStringLiteral("Song number %1").arg(i);
    track.artist = QStringLiteral("Juniper Vale");
    track.album = QStringLiteral("Harbour Lights");
    track.duration = 180 + i;
    return track;
}

std::vector<SpotifyTrack> samples(int count)
{
    std::vector<SpotifyTrack> tracks;
    for (int i = 0; i < count; ++i)
        tracks.push_back(sample(i));
    return tracks;
}

// Builds the nested JSON that the search route returns: tracks, then items. Ids count from t0, so
// the second row plays spotify:track:t1. Durations are in milliseconds here, 200000 being 200
// seconds, while sample() gives seconds. The images array has no entries, so no artwork address is
// handed out.
FixtureServer::Response searchAnswer(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(
            QJsonObject{{"id", QStringLiteral("t%1").arg(i)},
                        {"name", QStringLiteral("Track %1").arg(i)},
                        {"uri", QStringLiteral("spotify:track:t%1").arg(i)},
                        {"duration_ms", 200000},
                        {"artists", QJsonArray{QJsonObject{{"name", "Ada"}}}},
                        {"album", QJsonObject{{"name", "Album"}, {"images", QJsonArray{}}}}});
    FixtureServer::Response r;
    r.body = QJsonDocument(QJsonObject{{"tracks", QJsonObject{{"items", items}}}})
                 .toJson(QJsonDocument::Compact)
                 .toStdString();
    return r;
}

// sendEvent delivers the event before it returns, so a test can check the tile's mode on the very
// next line. The text matters for typing, because a line edit inserts the event's text and not its
// key code; keys such as Return or Down go without.
void key(QWidget* widget, int code, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Types one character at a time through key(): 'c' becomes Key_A + 2, which is Key_C, and
// characters outside a to z go as Key_Space but still carry their own text. Unlike setText, which
// emits only textChanged, this path makes the line edit emit textEdited too.
void type(QLineEdit* field, const QString& text)
{
    for (const QChar c : text)
        key(field,
            c.unicode() >= 'a' && c.unicode() <= 'z' ? Qt::Key_A + (c.unicode() - 'a')
                                                     : Qt::Key_Space,
            QString(c));
}

// The position is in the widget's own coordinates and the global one is derived from it. A release
// reports no buttons held, as Qt does when the only pressed button goes up. The event goes
// straight to the widget, so a release outside its bounds still reaches it, as it would during a
// mouse grab.
void mouse(QWidget* widget, QEvent::Type type, const QPointF& at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A board-like world: credentials stored, the player installed, hosts on the fixture.
class SpotifyTileTest : public ::testing::Test {
protected:
    // Forgets remembered settings and the token first, so nothing read or fetched in an earlier
    // test can stand in for the credentials stored below.
    void SetUp() override
    {
        // Both hosts share one server, so token and search requests are told apart by path alone.
        home.setHosts({{"spotifyAccounts", server.baseUrl()}, {"spotifyWebApi", server.baseUrl()}});
        SpotifySearchSettings::forgetForTesting();
        SpotifyTokenStore::shared().invalidate();
        UserDefaults::standard().setString(QStringLiteral("PlaxaSpotifySearchClientID"),
                                           QStringLiteral("id"));
        keychain.store->put(keychainService, keychainAccount, "secret");
        // The lambda reads the member when it is called, so a test may change installed after
        // SetUp. It has to do so before building the tile, which already shows its failed state
        // right after construction.
        SpotifySearchService::setInstalledCheckForTesting([this] { return installed; });
        UrlOpener::setOpenerForTesting([this](const QUrl& url) { opened.push_back(url); });
        server.route("/api/token", [](const FixtureServer::Request&) {
            FixtureServer::Response r;
            r.body = R"({"access_token":"T","expires_in":3600})";
            return r;
        });
    }
    // The two hooks capture this fixture, so they must be replaced before it is destroyed;
    // otherwise a later call would reach a dead object.
    void TearDown() override
    {
        SpotifySearchService::setInstalledCheckForTesting({});
        UrlOpener::setOpenerForTesting({});
        SpotifySearchSettings::forgetForTesting();
        SpotifyTokenStore::shared().invalidate();
    }

    // Returns a visible tile that the caller owns. The height is rounded up so that a fractional
    // value loses nothing: 210.25 would give 211. Held as a local of the test body, the tile is
    // gone before TearDown runs and before the server and keychain go.
    std::unique_ptr<SpotifySearchTile> shownTile(int width = 420)
    {
        auto tile = std::make_unique<SpotifySearchTile>();
        tile->resize(width, int(std::ceil(tile->fixedHeight())));
        tile->show();
        return tile;
    }

    TempHome home;
    FakeKeychain keychain;
    FixtureServer server;
    bool installed = true;
    std::vector<QUrl> opened;
};

} // namespace

TEST_F(SpotifyTileTest, TypingFastSearchesOnce320MillisecondsAfterTheLastKey)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> searchedAt;
    server.route("/v1/search", [&](const FixtureServer::Request&) {
        searchedAt.push_back(Clock::now());
        return searchAnswer(3);
    });
    auto tile = shownTile();
    EXPECT_TRUE(std::holds_alternative<SpotifySearchTile::Idle>(tile->mode()));
    QLineEdit* field = tile->searchBar()->field();
    type(field, QStringLiteral("abc"));
    const Clock::time_point lastKey = Clock::now();
    // No event loop has run since the last key, so the timer had no chance to fire: the wait is
    // pending and nothing has been sent yet.
    EXPECT_TRUE(tile->isDebouncing());
    EXPECT_TRUE(server.requests("/v1/search").empty());
    ASSERT_TRUE(
        waitFor([&] { return std::holds_alternative<SpotifySearchTile::Results>(tile->mode()); }));
    // Three keys led to a single request, and it carries the final text "abc", not "a" or "ab".
    ASSERT_EQ(searchedAt.size(), 1u);
    // lastKey is read after the last key was handled, so the measured gap can come out a little
    // shorter than the tile's own wait. The bound of 300 leaves 20 ms of slack below the 320 in
    // the test's name.
    EXPECT_GE(searchedAt[0] - lastKey, std::chrono::milliseconds(300));
    EXPECT_EQ(server.requests("/v1/search")[0].param("q"), "abc");
    EXPECT_EQ(server.requests("/v1/search")[0].param("limit"), "6");
    EXPECT_EQ(tile->resultsView()->rows().size(), 3u);
    EXPECT_EQ(tile->lastQuery(), QStringLiteral("abc"));
}

TEST_F(SpotifyTileTest, WhileSearchingThePanelSaysWhatItLooksFor)
{
    FixtureServer::Response slow = searchAnswer(1);
    // The delay keeps the search open long enough to look at the panel before an answer replaces
    // it.
    slow.delay = std::chrono::milliseconds(400);
    server.route("/v1/search", slow);
    auto tile = shownTile();
    tile->searchBar()->field()->setText(QStringLiteral("  abc "));
    // Return searches without the typing wait, which is why the next line can demand Searching at
    // once. The blanks set around "abc" must not show up in the panel's detail text.
    key(tile->searchBar()->field(), Qt::Key_Return);
    ASSERT_TRUE(std::holds_alternative<SpotifySearchTile::Searching>(tile->mode()));
    EXPECT_EQ(tile->stateView()->content().title, QStringLiteral("Searching Spotify\u2026"));
    EXPECT_EQ(tile->stateView()->content().detail, QStringLiteral("Looking for \u201cabc\u201d"));
    EXPECT_TRUE(tile->stateView()->isSpinning());
    // Edited before the answer came: the answer is dropped.
    tile->searchBar()->field()->setText(QStringLiteral("abcd"));
    ASSERT_TRUE(waitFor([&] { return !server.requests("/v1/search").empty(); }));
    // This outlasts the 400 ms delay, so an accepted answer for "abc" would have switched the mode
    // to Results by now. A search for "abcd" that starts 320 ms after the edit is answered after
    // 720 ms at the earliest, so it does not blur the check.
    spin(600);
    EXPECT_TRUE(std::holds_alternative<SpotifySearchTile::Searching>(tile->mode()));
}

TEST_F(SpotifyTileTest, TypingAndDeletingWithinTheWaitSearchesNothing)
{
    auto tile = shownTile();
    QLineEdit* field = tile->searchBar()->field();
    type(field, QStringLiteral("ab"));
    key(field, Qt::Key_Backspace);
    key(field, Qt::Key_Backspace);
    // Deleting the last character returns the tile to Idle at once, without waiting for the timer.
    EXPECT_TRUE(std::holds_alternative<SpotifySearchTile::Idle>(tile->mode()));
    type(field, QStringLiteral("  "));
    // Longer than the 320 ms wait, so a search caused by the letters or the blanks would have been
    // sent by the time the requests are checked.
    spin(400);
    EXPECT_TRUE(server.requests("/v1/search").empty()) << "blanks are no query";
    EXPECT_TRUE(std::holds_alternative<SpotifySearchTile::Idle>(tile->mode()));
}

TEST_F(SpotifyTileTest, ReturnPlaysTheHighlightedTrackOnTheRunningPlayer)
{
    // Declared before the player so that it is destroyed after it; the player is registered on
    // this bus.
    PrivateBus bus;
    ASSERT_TRUE(bus.isUp());
    FakePlayer player(QStringLiteral("org.mpris.MediaPlayer2.spotify"),
                      FakePlayer::track(QStringLiteral("Paused"), QStringLiteral("S")));
    ASSERT_TRUE(player.isRegistered());
    server.route("/v1/search", searchAnswer(4));
    auto tile = shownTile();
    int played = 0;
    tile->onPlayed = [&] { ++played; };
    QLineEdit* field = tile->searchBar()->field();
    field->setText(QStringLiteral("abc"));
    key(field, Qt::Key_Return);
    ASSERT_TRUE(
        waitFor([&] { return std::holds_alternative<SpotifySearchTile::Results>(tile->mode()); }));
    // The selection starts at row 0 and goes to 1, 2 and back to 1. Because the text has not
    // changed since the results came, the next Return plays that row instead of searching again,
    // which gives the uri ending in t1.
    key(field, Qt::Key_Down);
    key(field, Qt::Key_Down);
    key(field, Qt::Key_Up);
    EXPECT_EQ(tile->resultsView()->selectedIndex(), 1);
    key(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return player.callCount() == 1; }));
    const auto call = player.calls()[0];
    EXPECT_EQ(call.member, QStringLiteral("OpenUri"));
    EXPECT_EQ(call.arguments.value(0).toString(), QStringLiteral("spotify:track:t1"));
    EXPECT_EQ(played, 1);
    EXPECT_EQ(tile->resultsView()->rows()[1]->playSymbol(), QStringLiteral("stop.fill"));
    EXPECT_EQ(tile->resultsView()->rows()[0]->playSymbol(), QStringLiteral("play.fill"));
    // Leaves time for a late hand-over to the desktop, which an immediate check for emptiness
    // would miss.
    spin(100);
    EXPECT_TRUE(opened.empty()) << "the running player took it";
}

TEST_F(SpotifyTileTest, WithoutARunningPlayerTheDesktopOpensTheTrack)
{
    PrivateBus bus; // where no player runs
    server.route("/v1/search", searchAnswer(2));
    auto tile = shownTile();
    tile->searchBar()->field()->setText(QStringLiteral("abc"));
    key(tile->searchBar()->field(), Qt::Key_Return);
    ASSERT_TRUE(
        waitFor([&] { return std::holds_alternative<SpotifySearchTile::Results>(tile->mode()); }));
    SpotifyResultRow* row = tile->resultsView()->rows()[0];
    // Press and release both fall inside the row, which makes them a click. Playing starts here
    // from the row itself, not from Return in the field.
    mouse(row, QEvent::MouseButtonPress, QPointF(20, 10));
    mouse(row, QEvent::MouseButtonRelease, QPointF(20, 10));
    ASSERT_TRUE(waitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].toString(), QStringLiteral("spotify:track:t0"));
}

TEST_F(SpotifyTileTest, KeysOnTheField)
{
    server.route("/v1/search", searchAnswer(3));
    auto tile = shownTile();
    QLineEdit* field = tile->searchBar()->field();
    // The check below counts requests on any path, so it also proves that no token was fetched.
    key(field, Qt::Key_Return);
    EXPECT_TRUE(server.requests().empty()) << "Return on an empty field does nothing";
    key(field, Qt::Key_Escape);
    EXPECT_TRUE(std::holds_alternative<SpotifySearchTile::Idle>(tile->mode()));

    field->setText(QStringLiteral("abc"));
    key(field, Qt::Key_Return);
    ASSERT_TRUE(
        waitFor([&] { return std::holds_alternative<SpotifySearchTile::Results>(tile->mode()); }));
    // With three rows, five steps down stop at index 2, and the five steps up below stop at 0.
    for (int i = 0; i < 5; ++i)
        key(field, Qt::Key_Down);
    EXPECT_EQ(tile->resultsView()->selectedIndex(), 2) << "no wrap at the end";
    for (int i = 0; i < 5; ++i)
        key(field, Qt::Key_Up);
    EXPECT_EQ(tile->resultsView()->selectedIndex(), 0);

    // Return right after an edit searches the new text at once.
    type(field, QStringLiteral("d"));
    // The same key plays a track when the text still matches the results. Here it has been edited,
    // so Return searches and also ends the pending wait; a wait left running would search for the
    // same text a second time.
    key(field, Qt::Key_Return);
    EXPECT_TRUE(std::holds_alternative<SpotifySearchTile::Searching>(tile->mode()));
    EXPECT_FALSE(tile->isDebouncing());
    ASSERT_TRUE(waitFor([&] { return server.requests("/v1/search").size() == 2; }));
    // setText leaves the cursor at the end, so the typed "d" was appended and the second request
    // asks for "abcd".
    EXPECT_EQ(server.requests("/v1/search")[1].param("q"), "abcd");

    // The second request has arrived, but its answer may still be on the way. Escape has to empty
    // the field and return to Idle in either case.
    key(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(tile->searchBar()->clearButton()->isHidden());
    EXPECT_TRUE(std::holds_alternative<SpotifySearchTile::Idle>(tile->mode()));
}

TEST_F(SpotifyTileTest, FailuresAndTryAgain)
{
    // The body is valid JSON without an error text, so the message shown can only be built from
    // the status code.
    FixtureServer::Response busy;
    busy.status = 503;
    busy.body = "{}";
    server.route("/v1/search", busy);
    auto tile = shownTile();
    tile->searchBar()->field()->setText(QStringLiteral("abc"));
    key(tile->searchBar()->field(), Qt::Key_Return);
    ASSERT_TRUE(
        waitFor([&] { return std::holds_alternative<SpotifySearchTile::Failed>(tile->mode()); }));
    EXPECT_EQ(tile->stateView()->content().title, QStringLiteral("Search failed"));
    EXPECT_EQ(tile->stateView()->content().detail, QStringLiteral("Spotify returned 503."));
    ASSERT_TRUE(tile->stateView()->content().button);
    EXPECT_EQ(*tile->stateView()->content().button, QStringLiteral("Try again"));
    // The route is replaced before the button is used, so that the retry meets a good answer. The
    // count of two at the end shows that the tile did not repeat the search by itself.
    server.route("/v1/search", searchAnswer(2));
    tile->stateView()->button()->onClick();
    ASSERT_TRUE(
        waitFor([&] { return std::holds_alternative<SpotifySearchTile::Results>(tile->mode()); }));
    EXPECT_EQ(server.requests("/v1/search").size(), 2u);
}

TEST_F(SpotifyTileTest, WithoutCredentialsTheSetupPromptOpensSettings)
{
    // With the client id gone, the prompt is there right after construction. The button depends on
    // a settings handler, and this tile has none.
    UserDefaults::standard().remove(QStringLiteral("PlaxaSpotifySearchClientID"));
    SpotifySearchTile gallery;
    EXPECT_TRUE(std::holds_alternative<SpotifySearchTile::Setup>(gallery.mode()));
    EXPECT_FALSE(gallery.stateView()->content().button) << "no settings to open from a preview";

    // A tile whose window knows the settings, and a secret that only the keychain tells about.
    UserDefaults::standard().setString(QStringLiteral("PlaxaSpotifySearchClientID"),
                                       QStringLiteral("id"));
    keychain.store->put(keychainService, keychainAccount, "");
    // Drops what the settings remember, so that the next tile has to consult the keychain entry
    // just overwritten. That answer comes later, which is why Setup is waited for here but was
    // checked directly on the tile above.
    SpotifySearchSettings::forgetForTesting();
    SpotifySearchTile tile;
    int requests = 0;
    // The handler is set after construction, and the prompt must still offer its button.
    tile.onRequestSettings = [&] { ++requests; };
    ASSERT_TRUE(
        waitFor([&] { return std::holds_alternative<SpotifySearchTile::Setup>(tile.mode()); }));
    EXPECT_EQ(tile.stateView()->content().title, QStringLiteral("Connect Spotify search"));
    ASSERT_TRUE(tile.stateView()->content().button);
    tile.stateView()->button()->onClick();
    EXPECT_EQ(requests, 1);
}

TEST_F(SpotifyTileTest, WithoutThePlayerTheFieldIsOffAndTheTextSpeaksLinux)
{
    // Set before the tile is built, because its mode is asserted straight after construction.
    installed = false;
    SpotifySearchTile tile;
    ASSERT_TRUE(std::holds_alternative<SpotifySearchTile::Failed>(tile.mode()));
    EXPECT_EQ(tile.stateView()->content().detail,
              QStringLiteral("Install Spotify to search and play tracks."));
    EXPECT_FALSE(tile.stateView()->content().button);
    EXPECT_FALSE(tile.searchBar()->field()->isEnabled());
}

TEST(SpotifyResultViews, RowsOfTheList)
{
    TempHome home;
    // Measures the body font without an offset. The inner scope ends this Look before the loop
    // creates its own.
    const qreal plainSize = [] {
        Look look(false, 0);
        return Typography::body(12).pointSizeF();
    }();
    for (int offset : {0, 2}) {
        Look look(false, offset);
        SpotifyResultsView list;
        list.resize(360, 300);
        list.show();
        list.setTracks(samples(10));
        // Row geometry may settle only after events have run; the full width of 360 tells that it
        // has, and measuring earlier could read old sizes.
        ASSERT_TRUE(waitFor([&] { return list.rows()[0]->width() == 360; }));
        ASSERT_EQ(list.rows().size(), 6u) << "six rows at most";
        // One offset step adds 2 to the row height, giving 40 and 44, so with offset 2 the third
        // row starts at 88. The title font grows by one point per step, to 14/12 of the plain
        // size.
        const qreal h = 40 + 2 * offset;
        for (std::size_t i = 0; i < list.rows().size(); ++i)
            EXPECT_EQ(list.rows()[i]->geometry(), QRectF(0, qreal(i) * h, 360, h).toRect());
        SpotifyResultRow* row = list.rows()[0];
        EXPECT_DOUBLE_EQ(row->titleLabel().font.pointSizeF(), plainSize * (12 + offset) / 12);
        // The artwork is centred in the row: its top is 5 at height 40 and 7 at height 44. The
        // play icon ends at 356, as far from the right edge as the artwork is from the left, and
        // the title starts 8 after the artwork.
        EXPECT_EQ(row->artworkRect(), QRectF(4, (h - 30) / 2, 30, 30));
        EXPECT_EQ(row->playIconRect(), QRectF(344, (h - 12) / 2, 12, 12));
        EXPECT_EQ(row->titleLabel().frame.left(), 42);
        EXPECT_LE(row->titleLabel().frame.right(), row->durationLabel().frame.left());
        EXPECT_EQ(row->durationLabel().shownText(), QStringLiteral("3:00"));
        EXPECT_EQ(row->subtitleLabel().text, QStringLiteral("Juniper Vale \u00b7 Harbour Lights"));
    }

    SpotifyResultsView list;
    list.resize(360, 300);
    list.show();
    list.setTracks(samples(4));
    list.setSelectedIndex(2);
    list.setPlayingURI(sample(2).uri);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(list.rows()[i]->playSymbol(),
                  i == 2 ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    // The track that is playing moves from index 2 to index 1. The selection goes back to the top
    // while the stop symbol follows the uri, so the two must be kept apart.
    list.setTracks({sample(7), sample(2)});
    EXPECT_EQ(list.selectedIndex(), 0) << "a new list starts at the top";
    EXPECT_TRUE(list.rows()[0]->isSelected());
    EXPECT_EQ(list.rows()[1]->playSymbol(), QStringLiteral("stop.fill")) << "the mark stays";

    int plays = 0;
    list.onPlay = [&](const SpotifyTrack&) { ++plays; };
    SpotifyResultRow* row = list.rows()[0];
    mouse(row, QEvent::MouseButtonPress, QPointF(20, 20));
    // At y = 400 the release lies far below the row, which cancels the click.
    mouse(row, QEvent::MouseButtonRelease, QPointF(20, 400));
    EXPECT_EQ(plays, 0) << "released outside";
    mouse(row, QEvent::MouseButtonPress, QPointF(20, 20));
    mouse(row, QEvent::MouseButtonRelease, QPointF(30, 20));
    EXPECT_EQ(plays, 1);
    // Row 0 was already selected by the new list, and the click leaves it drawn that way.
    EXPECT_EQ(row->highlight(), SpotifyResultRow::Highlight::selected);
}

TEST(SpotifyResultViews, TheMessageBlockSitsLowerWithoutItsButton)
{
    TempHome home;
    SpotifySearchStateView panel;
    panel.resize(360, 300);
    panel.show();
    panel.present({QStringLiteral("key.fill"), QStringLiteral("Connect"), QStringLiteral("Detail"),
                   QStringLiteral("Open settings")});
    // Kept as a number because the second present() lays out the same panel again. Without the
    // button the icon must sit 20 lower, with 0.01 allowed for fractional coordinates.
    const qreal withButton = panel.iconRect().top();
    EXPECT_EQ(panel.button()->geometry().top(), int(panel.detailLabel().frame.bottom() + 12));
    panel.present({QStringLiteral("key.fill"), QStringLiteral("Connect"), QStringLiteral("Detail"),
                   std::nullopt});
    EXPECT_NEAR(panel.iconRect().top() - withButton, 20, 0.01);
    EXPECT_TRUE(panel.button()->isHidden());
}

// Walks through state, width and look, writes one image per combination, and checks that nothing
// is cut off. The image name carries the four values, so a dark results tile with offset 2 starts
// with spotify-results- and ends with -dark-o2.
TEST_F(SpotifyTileTest, RendersForTheReviewer)
{
    server.route("/v1/search", searchAnswer(6));
    for (const char* state : {"idle", "results", "setup", "failed"}) {
        for (int width : tileWidths()) {
            for (const auto& [dark, offset] : Look::all) {
                Look look(dark, offset);
                // The failed state comes from the missing player, not from a server error, and it
                // must be decided before the tile is built.
                installed = std::string(state) != "failed";
                auto tile = std::make_unique<SpotifySearchTile>();
                // Gives the setup prompt its button, so that the fit check on the button further
                // down has something to measure.
                tile->onRequestSettings = [] {};
                const int height = int(std::ceil(tile->fixedHeight()));
                tile->resize(width, height);
                if (std::string(state) == "setup") {
                    // The id is removed only after the tile exists, so it is the search started by
                    // Return that meets the missing id. It is put back at once because the tiles
                    // built next in the loop need it.
                    UserDefaults::standard().remove(QStringLiteral("PlaxaSpotifySearchClientID"));
                    tile->searchBar()->field()->setText(QStringLiteral("x"));
                    key(tile->searchBar()->field(), Qt::Key_Return);
                    UserDefaults::standard().setString(QStringLiteral("PlaxaSpotifySearchClientID"),
                                                       QStringLiteral("id"));
                } else if (std::string(state) == "results") {
                    tile->searchBar()->field()->setText(QStringLiteral("abc"));
                    key(tile->searchBar()->field(), Qt::Key_Return);
                    ASSERT_TRUE(waitFor([&] {
                        return std::holds_alternative<SpotifySearchTile::Results>(tile->mode());
                    }));
                }
                tile->enablePreviewMode();
                const QImage image = RenderHelper::renderOver(
                    tile.get(), dark ? Qt::black : Qt::white, QSize(width, height));
                const QString name = QStringLiteral("spotify-%1-%2-%3-o%4")
                                         .arg(QLatin1String(state))
                                         .arg(width)
                                         .arg(dark ? "dark" : "light")
                                         .arg(offset);
                writePng(image, name);
                // Rows and labels are placed relative to their parent view, so the view's own top
                // is added before comparing with the tile's height.
                const QRect content = tile->stateView()->geometry();
                if (std::string(state) == "results") {
                    for (SpotifyResultRow* row : tile->resultsView()->rows()) {
                        EXPECT_EQ(row->durationLabel().shownText(), row->track().durationText())
                            << name.toStdString();
                        EXPECT_LE(tile->resultsView()->geometry().top() + row->geometry().bottom(),
                                  tile->height())
                            << "every row inside: " << name.toStdString();
                    }
                } else {
                    const auto* panel = tile->stateView();
                    // Shown text equal to the full text means that the title was not shortened at
                    // this width and font size.
                    EXPECT_EQ(panel->titleLabel().shownText(), panel->titleLabel().text)
                        << name.toStdString();
                    EXPECT_LE(content.top() + panel->detailLabel().frame.bottom(), tile->height())
                        << name.toStdString();
                    if (!panel->button()->isHidden()) {
                        EXPECT_LE(content.top() + panel->button()->geometry().bottom(),
                                  tile->height())
                            << name.toStdString();
                    }
                }
            }
        }
    }
}

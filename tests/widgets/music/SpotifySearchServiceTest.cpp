/*
 * Exercises the Spotify search client against a local fixture server: fetching and reusing a
 * token, sending a search and reading its answer, turning failures into messages, loading artwork,
 * and saving the credentials. A search needs a token first, so the search tests lean on the token
 * route that the fixture sets up. Time comes from a clock the tests move by hand, and the number
 * of requests the server saw tells a cached result from a fresh one. The closing tests cover track
 * URIs, the market and the stored settings, and need no server.
 */
#include "FakeKeychain.h"
#include "MusicTesting.h"

#include "platform/UserDefaults.h"
#include "widgets/music/SpotifySearchError.h"
#include "widgets/music/SpotifySearchService.h"
#include "widgets/music/SpotifySearchSettings.h"
#include "widgets/music/SpotifyTokenStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

using namespace MusicTesting;

namespace {

const QString service = QStringLiteral("com.korrim.vantobel.spotify-search");
const QString account = QStringLiteral("spotify-search-secret");

FixtureServer::Response jsonReply(const QJsonObject& object, int status = 200)
{
    FixtureServer::Response r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    return r;
}

// The body is valid JSON without any fields, so the outcome rests on the status code alone.
FixtureServer::Response status(int code)
{
    FixtureServer::Response r;
    r.status = code;
    r.body = "{}";
    return r;
}

QJsonObject tokenAnswer(const QString& token, double expiresIn)
{
    return {{"access_token", token}, {"token_type", "Bearer"}, {"expires_in", expiresIn}};
}

// The default length of 185000 ms is 185 seconds, which a track shows as 3:05. The other fields
// are built from the ID, so a test can tell the tracks apart.
QJsonObject item(const QString& id, QJsonArray artists, QJsonArray images, double ms = 185000)
{
    return {{"id", id},
            {"name", QStringLiteral("Song ") + id},
            {"uri", QStringLiteral("spotify:track:") + id},
            {"duration_ms", ms},
            {"artists", artists},
            {"album", QJsonObject{{"name", QStringLiteral("Album ") + id}, {"images", images}}}};
}

// Without a width both size keys are left out, not written as null, so the reader meets an object
// that lacks them.
QJsonObject imageObject(const QString& url, std::optional<int> width)
{
    QJsonObject object{{"url", url}};
    if (width)
        object.insert("width", *width), object.insert("height", *width);
    return object;
}

QJsonObject answer(const QJsonArray& items)
{
    return {{"tracks", QJsonObject{{"items", items}, {"total", items.size()}}}};
}

class SpotifySearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both hosts lead to the same server, so the request path is what separates token requests
        // from searches.
        home.setHosts({{"spotifyAccounts", server.baseUrl()}, {"spotifyWebApi", server.baseUrl()}});
        SpotifySearchSettings::forgetForTesting();
        UserDefaults::standard().setString(QStringLiteral("PlaxaSpotifySearchClientID"),
                                           QStringLiteral("my-id"));
        keychain.store->put(service, account, "my-secret");
        server.route("/api/token", jsonReply(tokenAnswer(QStringLiteral("T1"), 3600)));
    }
    void TearDown() override { SpotifySearchSettings::forgetForTesting(); }

    // Moving this value ages a token without waiting. It is declared before the token store, whose
    // clock reads it.
    QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc());
    TempHome home;
    FakeKeychain keychain;
    FixtureServer server;
    // The clock captures the fixture, not a copy of the time, so a change to now counts from the
    // next call.
    SpotifyTokenStore tokens{[this] { return now; }};
};

} // namespace

TEST_F(SpotifySearchTest, TheTokenRequestCarriesTheCredentialsAndIsReusedWhileFresh)
{
    EXPECT_EQ(tokens.token(), QStringLiteral("T1"));
    const auto sent = server.requests("/api/token");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // HTTP Basic authentication: the ID and the secret joined by a colon and encoded as Base64.
    // The body carries only the grant type.
    EXPECT_EQ(sent[0].header("authorization"),
              "Basic " + QByteArray("my-id:my-secret").toBase64().toStdString());
    EXPECT_EQ(sent[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent[0].body, "grant_type=client_credentials");

    // A token is given up 60 seconds before it expires: 3600 - 60 = 3540 seconds. At 3539 it is
    // still reused; one second later, at exactly 3540, it is fetched again.
    now = now.addSecs(59 * 60 - 1);
    EXPECT_EQ(tokens.token(), QStringLiteral("T1"));
    EXPECT_EQ(server.requests("/api/token").size(), 1u) << "an hour's token lasts 59 minutes";
    now = now.addSecs(1);
    tokens.token();
    EXPECT_EQ(server.requests("/api/token").size(), 2u);
}

TEST_F(SpotifySearchTest, AShortLifetimeIsUsedForOneMinute)
{
    // Taking the 60-second margin off 30 would leave a token that is stale on arrival, and each
    // call would fetch another. It is held for 60 seconds instead: reused at 59, replaced at 60.
    server.route("/api/token", jsonReply(tokenAnswer(QStringLiteral("T30"), 30)));
    EXPECT_EQ(tokens.token(), QStringLiteral("T30"));
    now = now.addSecs(59);
    tokens.token();
    EXPECT_EQ(server.requests("/api/token").size(), 1u) << "expires_in 30 is used for 60 s";
    now = now.addSecs(1);
    tokens.token();
    EXPECT_EQ(server.requests("/api/token").size(), 2u);
}

TEST_F(SpotifySearchTest, ANewRevisionOrAnInvalidationFetchesAgain)
{
    tokens.token();
    // The cached token is tied to the settings revision, and saving without a secret leaves that
    // unchanged. The token fetched with the old ID therefore stays in use.
    ASSERT_TRUE(SpotifySearchSettings::save(QStringLiteral("other-id"), std::nullopt));
    tokens.token();
    EXPECT_EQ(server.requests("/api/token").size(), 1u) << "a new ID alone keeps the token";
    // A new secret raises the revision, so the cached token no longer matches. The fetch that
    // follows also picks up the ID saved earlier.
    ASSERT_TRUE(SpotifySearchSettings::save(QStringLiteral("other-id"), QStringLiteral("new")));
    tokens.token();
    const auto sent = server.requests("/api/token");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].header("authorization"),
              "Basic " + QByteArray("other-id:new").toBase64().toStdString());
    // Drops the token although neither its time nor the revision has changed, as is needed when
    // the server refuses a token that still looks fresh.
    tokens.invalidate();
    tokens.token();
    EXPECT_EQ(server.requests("/api/token").size(), 3u);
}

TEST_F(SpotifySearchTest, TokenFailures)
{
    // A null text means that only the error case is checked.
    struct Row {
        FixtureServer::Response response;
        SpotifySearchError::Case error;
        const char* text;
    };
    // Rejected credentials cover more than 400, 401 and 403. An answer with status 200 counts too
    // if it can't be used: no expires_in, an empty token, or an expires_in sent as the string
    // "3600" instead of a number.
    const std::vector<Row> rows{
        {status(400), SpotifySearchError::Case::invalidCredentials,
         "Spotify rejected those credentials. Check the Client ID and Secret."},
        {status(401), SpotifySearchError::Case::invalidCredentials, nullptr},
        {status(403), SpotifySearchError::Case::invalidCredentials, nullptr},
        {status(429), SpotifySearchError::Case::rateLimited,
         "Spotify is rate-limiting searches. Try again in a minute."},
        {status(500), SpotifySearchError::Case::badStatus, "Spotify returned 500."},
        {jsonReply({{"access_token", "T"}}), SpotifySearchError::Case::invalidCredentials, nullptr},
        {jsonReply(tokenAnswer(QString(), 3600)), SpotifySearchError::Case::invalidCredentials,
         nullptr},
        {jsonReply({{"access_token", "T"}, {"expires_in", "3600"}}),
         SpotifySearchError::Case::invalidCredentials, nullptr},
    };
    // One token store serves all the rows. That works because a failure caches nothing, so each
    // row sends its own request.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        server.route("/api/token", rows[i].response);
        try {
            tokens.token();
            ADD_FAILURE() << "row " << i << " gave a token";
        } catch (const SpotifySearchError& error) {
            EXPECT_EQ(error.errorCase(), rows[i].error) << "row " << i;
            if (rows[i].text) {
                EXPECT_EQ(error.errorDescription(), QString::fromUtf8(rows[i].text));
            }
        }
    }
    // This is the revision the token store fetched its token under, not the one in the settings.
    // Saved revisions count up from 0, so -1 matches none of them.
    EXPECT_EQ(tokens.revision(), -1) << "a failed fetch records nothing";
}

TEST_F(SpotifySearchTest, WithoutCredentialsNothingIsSent)
{
    // A missing secret, a missing ID, and both made of white space, which is trimmed away. Each
    // round forgets first, or the secret remembered from the round before would be used.
    for (const auto& [id, secret] :
         {std::pair{"", "s"}, std::pair{"id", ""}, std::pair{"  ", " \n"}}) {
        SpotifySearchSettings::forgetForTesting();
        UserDefaults::standard().setString(QStringLiteral("PlaxaSpotifySearchClientID"),
                                           QString::fromLatin1(id));
        keychain.store->put(service, account, secret);
        try {
            tokens.token();
            ADD_FAILURE() << "a token without credentials";
        } catch (const SpotifySearchError& error) {
            EXPECT_EQ(error.errorCase(), SpotifySearchError::Case::notConfigured);
            EXPECT_EQ(error.errorDescription(),
                      QStringLiteral(
                          "Add a Spotify Client ID and Secret in this widget\u2019s settings."));
        }
    }
    EXPECT_TRUE(server.requests().empty());
    // The credentials are still blank from the last round, so a search that asked for a token
    // would throw. An empty result shows that the query is checked before that.
    EXPECT_TRUE(SpotifySearchService::search(QStringLiteral("   "), 6, tokens).empty());
    EXPECT_TRUE(server.requests().empty()) << "a blank query costs nothing";
}

TEST_F(SpotifySearchTest, ASearchAsksForTracksAndReadsTheAnswer)
{
    // Each track covers its own artwork and length cases. A1 has a 64-pixel image, which is small
    // but large enough; B2's smallest is 50, so the 300 one is taken. C3 gives no widths and gets
    // the last image, and D4 has none. B2's 59600 ms rounds to 60 seconds, shown as 1:00, and C3's
    // 0 ms gives an empty text.
    server.route("/v1/search",
                 jsonReply(answer(
                     {item("A1", {QJsonObject{{"name", "Ada"}}, QJsonObject{{"name", "Bo"}}},
                           {imageObject("http://img/640", 640), imageObject("http://img/300", 300),
                            imageObject("http://img/64", 64)}),
                      item("B2", {},
                           {imageObject("http://img/640", 640), imageObject("http://img/300", 300),
                            imageObject("http://img/50", 50)},
                           59600),
                      item("C3", {QJsonObject{{"name", ""}}},
                           {imageObject("http://img/x", std::nullopt),
                            imageObject("http://img/y", std::nullopt)},
                           0),
                      item("D4", {QJsonObject{{"name", "Di"}}}, {})})));
    // The query mixes characters that must survive URL encoding: a bare & would end the parameter
    // and a bare + can be read as a space. Only the outer spaces are trimmed.
    const std::vector<SpotifyTrack> tracks =
        SpotifySearchService::search(QStringLiteral("  AC/DC & co+ \u00e9 "), 25, tokens);
    const auto sent = server.requests("/v1/search");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(QString::fromStdString(sent[0].param("q")), QStringLiteral("AC/DC & co+ \u00e9"));
    EXPECT_EQ(sent[0].param("type"), "track");
    EXPECT_EQ(sent[0].param("limit"), "10") << "at most ten";
    // The market follows the locale of the machine that runs the test, so only its two-letter
    // length is checked.
    EXPECT_EQ(sent[0].param("market").size(), 2u);
    EXPECT_EQ(sent[0].header("authorization"), "Bearer T1");

    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[0].artist, QStringLiteral("Ada, Bo"));
    EXPECT_EQ(tracks[0].artworkURL, QUrl(QStringLiteral("http://img/64")));
    EXPECT_EQ(tracks[0].durationText(), QStringLiteral("3:05"));
    EXPECT_EQ(tracks[0].uri, QStringLiteral("spotify:track:A1"));
    // B2 has no artists at all, while C3 has one with an empty name. Both fall back to the same
    // text, so a row is not left with a blank artist.
    EXPECT_EQ(tracks[1].artist, QStringLiteral("Unknown artist"));
    EXPECT_EQ(tracks[1].artworkURL, QUrl(QStringLiteral("http://img/300")));
    EXPECT_EQ(tracks[1].durationText(), QStringLiteral("1:00"));
    EXPECT_EQ(tracks[2].artist, QStringLiteral("Unknown artist"));
    EXPECT_EQ(tracks[2].artworkURL, QUrl(QStringLiteral("http://img/y")));
    EXPECT_EQ(tracks[2].durationText(), QString());
    EXPECT_FALSE(tracks[3].artworkURL);

    // The limit is held between 1 and 10: 25 was sent as 10, and 0 goes out as 1.
    SpotifySearchService::search(QStringLiteral("x"), 0, tokens);
    EXPECT_EQ(server.requests("/v1/search").back().param("limit"), "1");
}

TEST_F(SpotifySearchTest, AnAnswerIsKeptToTheLimit)
{
    // The server here ignores the limit it was sent and returns 50 tracks. The client has to cut
    // the list to 6 itself.
    QJsonArray many;
    for (int i = 0; i < 50; ++i)
        many.append(item(QStringLiteral("T%1").arg(i), {}, {}));
    server.route("/v1/search", jsonReply(answer(many)));
    EXPECT_EQ(SpotifySearchService::search(QStringLiteral("x"), 6, tokens).size(), 6u);
}

TEST_F(SpotifySearchTest, A401IsTriedOnceMoreWithAFreshToken)
{
    int searches = 0;
    // Refuses the first search and answers the second, so a result can only come from the retry.
    server.route("/v1/search", [&](const FixtureServer::Request&) {
        return ++searches == 1 ? status(401) : jsonReply(answer({item("Z9", {}, {})}));
    });
    const auto tracks = SpotifySearchService::search(QStringLiteral("x"), 6, tokens);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].id, QStringLiteral("Z9"));
    // One token for the first attempt and one for the retry. A count of 1 would mean the refused
    // token had been sent again.
    EXPECT_EQ(server.requests("/api/token").size(), 2u);

    // Now both attempts are refused. The second 401 ends in an error instead of another round, and
    // its case differs from the one a rejected token request gives.
    server.route("/v1/search", status(401));
    try {
        SpotifySearchService::search(QStringLiteral("x"), 6, tokens);
        ADD_FAILURE() << "two 401 answers gave results";
    } catch (const SpotifySearchError& error) {
        EXPECT_EQ(error.errorCase(), SpotifySearchError::Case::unauthorized);
        EXPECT_EQ(error.errorDescription(),
                  QStringLiteral("Spotify search needs fresh credentials."));
    }
}

TEST_F(SpotifySearchTest, SearchFailures)
{
    struct Row {
        FixtureServer::Response response;
        QString text;
    };
    const QString unreadable = QStringLiteral("Couldn\u2019t read Spotify\u2019s search results.");
    // A missing duration makes the answer unreadable, unlike a duration of 0, which is accepted
    // and shown as no text.
    QJsonObject noDuration = item("A", {}, {});
    noDuration.remove("duration_ms");
    // A width may be left out, but one that is present has to be a number.
    QJsonObject badWidth = item("A", {}, {QJsonObject{{"url", "http://i"}, {"width", "wide"}}});
    // A 400 here blames the search settings, while the same status from the token endpoint blames
    // the credentials. In the unreadable rows the status is 200 and only the shape of the JSON is
    // wrong.
    const std::vector<Row> rows{
        {status(400), QStringLiteral("Spotify couldn\u2019t search with these settings.")},
        {status(429), QStringLiteral("Spotify is rate-limiting searches. Try again in a minute.")},
        {status(503), QStringLiteral("Spotify returned 503.")},
        {jsonReply({{"tracks", QJsonObject{}}}), unreadable},
        {jsonReply(answer({noDuration})), unreadable},
        {jsonReply(answer({badWidth})), unreadable},
        {jsonReply({{"tracks", QJsonObject{{"items", QJsonValue::Null}}}}), unreadable},
    };
    // The token from the first row stays valid throughout, so the rows differ only in the search
    // answer. 401 is absent because it sets off a retry and has its own test.
    for (const Row& row : rows) {
        server.route("/v1/search", row.response);
        try {
            SpotifySearchService::search(QStringLiteral("x"), 6, tokens);
            ADD_FAILURE() << row.text.toStdString();
        } catch (const SpotifySearchError& error) {
            EXPECT_EQ(error.errorDescription(), row.text);
        }
    }
    server.route("/v1/search",
                 jsonReply(answer({item("A", {}, {QJsonObject{{"url", "http://i"}}})})));
    EXPECT_EQ(SpotifySearchService::search(QStringLiteral("x"), 6, tokens).size(), 1u)
        << "an image without a width is fine";
}

TEST_F(SpotifySearchTest, ArtworkIsLoadedOnceAndNothingIsKeptOfAFailure)
{
    // The artwork cache is static and outlives a test, unlike the fixture's token store. Without
    // clearing it, the request counts below could depend on what ran before.
    SpotifySearchService::clearArtworkCacheForTesting();
    FixtureServer::Response picture;
    picture.body = png(solid(Qt::red)).toStdString();
    picture.contentType = "image/png";
    server.route("/cover.png", picture);
    // The download itself succeeds with status 200, but the body can't be decoded as a picture.
    server.route("/text", jsonReply({{"not", "an image"}}));
    const QUrl cover(server.url(QStringLiteral("/cover.png")));
    EXPECT_FALSE(SpotifySearchService::artwork(cover).isNull());
    EXPECT_FALSE(SpotifySearchService::artwork(cover).isNull());
    EXPECT_EQ(server.requests("/cover.png").size(), 1u);
    const QUrl text(server.url(QStringLiteral("/text")));
    EXPECT_TRUE(SpotifySearchService::artwork(text).isNull());
    EXPECT_TRUE(SpotifySearchService::artwork(text).isNull());
    // Two calls, two requests: a failure is not cached, so a cover that could not be loaded gets
    // another chance.
    EXPECT_EQ(server.requests("/text").size(), 2u);
    // Artwork addresses are taken from a server's answer, so one that names a local file must
    // yield no image.
    EXPECT_TRUE(SpotifySearchService::artwork(QUrl(QStringLiteral("file:///etc/passwd"))).isNull());
}

TEST(SpotifyTrackURIs, OnlyTrackURIsOfLettersAndDigits)
{
    EXPECT_TRUE(
        SpotifySearchService::isTrackURI(QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC")));
    // Other kinds of URI, an empty ID, and characters outside letters and digits are refused. The
    // row ending in a newline earns its place: in a QRegularExpression, $ also matches just before
    // a final newline, so a pattern that relied on it would let this one through.
    for (const char* uri :
         {"spotify:album:4uLU6hMC", "spotify:playlist:37i9dQ",
          "spotify:track:", "spotify:track:abc\"def", "spotify:track:abc\\", "spotify:track:a b",
          "spotify:track:abc\n", "https://open.spotify.com/track/abc", "spotify:track:abc?x=1"})
        EXPECT_FALSE(SpotifySearchService::isTrackURI(QString::fromLatin1(uri))) << uri;
}

TEST(SpotifyMarket, TheLocalesRegionOrUS)
{
    struct Row {
        const char* locale;
        const char* market;
    };
    // The encoding after the dot and the modifier after the @ are cut off before the region is
    // used. C and fr have no region, and the 419 of es_419 is a number, not a two-letter country,
    // so these three become US.
    for (const Row& row : {Row{"en_GB", "GB"}, Row{"de_DE.UTF-8", "DE"}, Row{"C", "US"},
                           Row{"es_419", "US"}, Row{"sr_RS@latin", "RS"}, Row{"fr", "US"}})
        EXPECT_EQ(SpotifySearchSettings::market(QLatin1String(row.locale)),
                  QLatin1String(row.market))
            << row.locale;
}

// Saving and removing the credentials, and what the keychain is left holding.
TEST(SpotifySearchSettingsTest, SaveAndRemove)
{
    TempHome home;
    FakeKeychain keychain;
    SpotifySearchSettings::forgetForTesting();
    // Reads the fake keychain directly, so the checks see what was really written and not what the
    // settings class remembers.
    const auto stored = [&] { return keychain.store->item(service, account); };

    ASSERT_TRUE(SpotifySearchSettings::save(QStringLiteral("  id \n"), QStringLiteral(" secret ")));
    EXPECT_EQ(SpotifySearchSettings::clientID(), QStringLiteral("id"));
    EXPECT_EQ(stored(), QByteArray("secret"));
    EXPECT_EQ(SpotifySearchSettings::revision(), 1);
    EXPECT_EQ(SpotifySearchSettings::knownConfigured(), true);

    // std::nullopt means no change to the secret, whereas a blank string, as in the next save,
    // means delete it.
    ASSERT_TRUE(SpotifySearchSettings::save(QStringLiteral("id2"), std::nullopt));
    EXPECT_EQ(stored(), QByteArray("secret")) << "no secret given keeps the stored one";
    EXPECT_EQ(SpotifySearchSettings::revision(), 1);

    // The two spaces are trimmed to nothing, so the item is removed instead of being stored empty.
    // This changes the secret and so raises the revision to 2, although the ID stays the same.
    ASSERT_TRUE(SpotifySearchSettings::save(QStringLiteral("id2"), QStringLiteral("  ")));
    EXPECT_FALSE(stored()) << "an empty secret deletes it";
    EXPECT_EQ(SpotifySearchSettings::revision(), 2);
    EXPECT_EQ(SpotifySearchSettings::knownConfigured(), false);

    // This save brings the revision to 3. The two refused calls that follow must not raise it, or
    // tokens would be fetched again for credentials that had not changed.
    ASSERT_TRUE(SpotifySearchSettings::save(QStringLiteral("id3"), QStringLiteral("s3")));
    keychain.store->setFailing(true);
    EXPECT_FALSE(SpotifySearchSettings::save(QStringLiteral("id4"), QStringLiteral("s4")));
    EXPECT_FALSE(SpotifySearchSettings::remove());
    keychain.store->setFailing(false);
    EXPECT_EQ(SpotifySearchSettings::clientID(), QStringLiteral("id3"))
        << "a failed write changes nothing";
    EXPECT_EQ(stored(), QByteArray("s3"));
    EXPECT_EQ(SpotifySearchSettings::revision(), 3);
    // What the settings class remembers must match the keychain as well: s3, not the s4 whose
    // write was refused.
    EXPECT_EQ(SpotifySearchSettings::clientSecret(), QStringLiteral("s3"));

    // Removal takes both the ID and the secret and counts as a change, so a token cached under
    // revision 3 no longer matches.
    ASSERT_TRUE(SpotifySearchSettings::remove());
    EXPECT_EQ(SpotifySearchSettings::clientID(), QString());
    EXPECT_FALSE(stored());
    EXPECT_EQ(SpotifySearchSettings::revision(), 4);
    // There is no fixture here to do this in TearDown(), so the test clears the static state
    // itself.
    SpotifySearchSettings::forgetForTesting();
}

// A read the keyring failed is not taken for a missing secret: once the keyring answers, the
// stored secret is found without a restart.
TEST(SpotifySearchSettingsTest, AFailedReadIsAskedAgain)
{
    TempHome home;
    FakeKeychain keychain;
    SpotifySearchSettings::forgetForTesting();
    // Stored while the keychain still answers; the failure is switched on only for the read.
    keychain.store->put(service, account, "s1");
    keychain.store->setFailing(true);
    // A failed read gives the caller the same empty string as a missing secret. The difference
    // shows on the next call, which must ask the keychain again.
    EXPECT_EQ(SpotifySearchSettings::clientSecret(), QString());
    keychain.store->setFailing(false);
    EXPECT_EQ(SpotifySearchSettings::clientSecret(), QStringLiteral("s1"));
    SpotifySearchSettings::forgetForTesting();
}

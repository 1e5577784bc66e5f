/*
 * Runs the animal service against a local HTTP server in place of the live dog and cat APIs.
 * `Animals` points both host settings at one FixtureServer, and its `dog` and `cat` helpers set
 * the JSON answer, which has to be in place before a test calls `fetch`. The service reads the
 * picture address from that JSON, loads the picture and returns a snapshot, or throws; `errorOf`
 * turns a thrown ServiceError into its case for comparison. The breed parser is tested on its own,
 * without a server.
 */
#include "widgets/fun/AnimalOfDayService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Encodes a real image rather than placeholder bytes, because the dog test decodes the picture
// again from the snapshot.
std::string pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct Animals {
    FixtureServer server;
    TempHome home;
    Animals()
    {
        // One server can stand for both APIs because their paths differ: /api/breeds/image/random
        // for dogs and /v1/images/search for cats.
        home.setHosts(QJsonObject{{"dogCeo", server.baseUrl()}, {"theCatApi", server.baseUrl()}});
        FixtureServer::Response picture;
        picture.body = pngBytes();
        picture.contentType = "image/png";
        server.route("/breeds/hound-afghan/1.jpg", picture);
        server.route("/cats/1.jpg", picture);
    }
    void dog(const QString& message)
    {
        FixtureServer::Response r;
        r.body = QJsonDocument(QJsonObject{{"message", message}, {"status", "success"}})
                     .toJson()
                     .toStdString();
        server.route("/api/breeds/image/random", r);
    }
    // A later call replaces the earlier answer for the same path; the breed test relies on this to
    // fetch twice from one server.
    void cat(const std::string& body)
    {
        FixtureServer::Response r;
        r.body = body;
        server.route("/v1/images/search", r);
    }
    // The fixture carries the word PICTURE where the address belongs, since the server's own
    // address is known only once it runs.
    std::string catFixture(const QString& picture)
    {
        return FixtureServer::fixture("fun/cat-bengal.json")
            .replace("PICTURE", picture.toUtf8())
            .toStdString();
    }
};

// Catches ServiceError alone, so the tests that expect json::DecodeError use EXPECT_THROW instead.
// When nothing is thrown, the test is marked as failed and the returned case is only there to
// satisfy the return type.
ServiceError::Case errorOf(AnimalChoice choice)
{
    try {
        AnimalOfDayService::fetch(choice);
    } catch (const ServiceError& e) {
        return e.errorCase();
    }
    ADD_FAILURE() << "no ServiceError";
    return ServiceError::Case::message;
}

} // namespace

TEST(AnimalOfDayService, DogWithItsBreedAndPicture)
{
    Animals s;
    s.dog(s.server.url("/breeds/hound-afghan/1.jpg"));
    const AnimalSnapshot snapshot = AnimalOfDayService::fetch(AnimalChoice::dog);

    EXPECT_EQ(snapshot.animal, AnimalKind::dog);
    EXPECT_EQ(snapshot.caption, "Good dog of the moment");
    // The path part "hound-afghan" is turned round to "Afghan Hound", and the second half is the
    // host of the picture's address, here the local server.
    EXPECT_EQ(snapshot.subtitle, QStringLiteral("Afghan Hound \u00b7 127.0.0.1"));
    EXPECT_EQ(snapshot.source, "Dog CEO");
    ASSERT_TRUE(snapshot.imageData);
    // The route serves a PNG, yet the snapshot's bytes must decode as JPEG. The assertion before
    // this keeps an empty optional from being dereferenced.
    EXPECT_FALSE(QImage::fromData(*snapshot.imageData, "JPEG").isNull());
    EXPECT_EQ(snapshot.imageURL, QUrl(s.server.url("/breeds/hound-afghan/1.jpg")));
}

TEST(AnimalOfDayService, AMissingPictureStillGivesASnapshot)
{
    Animals s;
    s.dog(s.server.url("/breeds/labrador/gone.jpg"));
    // No route exists for gone.jpg, so the fallback answers with 404. The address and the breed
    // read from it must survive even though the picture does not load.
    s.server.fallback([](const FixtureServer::Request&) {
        FixtureServer::Response r;
        r.status = 404;
        return r;
    });
    const AnimalSnapshot snapshot = AnimalOfDayService::fetch(AnimalChoice::dog);
    EXPECT_FALSE(snapshot.imageData);
    EXPECT_TRUE(snapshot.imageURL);
    EXPECT_EQ(snapshot.subtitle, QStringLiteral("Labrador \u00b7 127.0.0.1"));
}

TEST(AnimalOfDayService, DogAnswersThatCannotBeUsed)
{
    Animals s;
    // Only web addresses are fetched or opened.
    for (const char* message : {"not a url", "file:///etc/passwd", "javascript:alert(1)"}) {
        SCOPED_TRACE(message);
        s.dog(QString::fromUtf8(message));
        EXPECT_EQ(errorOf(AnimalChoice::dog), ServiceError::Case::parse);
    }
    // The address is acceptable here, but the "status" field is absent, so decoding the JSON fails
    // before the address matters. That surfaces as a DecodeError, not as the parse case above.
    FixtureServer::Response noStatus;
    noStatus.body = R"({"message":"https://example.org/breeds/pug/1.jpg"})";
    s.server.route("/api/breeds/image/random", noStatus);
    EXPECT_THROW(AnimalOfDayService::fetch(AnimalChoice::dog), json::DecodeError);
}

TEST(AnimalOfDayService, CatTakesTheFirstNamedBreed)
{
    Animals s;
    s.cat(s.catFixture(s.server.url("/cats/1.jpg")));
    const AnimalSnapshot snapshot = AnimalOfDayService::fetch(AnimalChoice::cat);
    EXPECT_EQ(snapshot.animal, AnimalKind::cat);
    EXPECT_EQ(snapshot.subtitle, QStringLiteral("Bengal \u00b7 The Cat API"));
    EXPECT_EQ(snapshot.source, "The Cat API");
    EXPECT_TRUE(snapshot.imageData);
    // The request log is read before the second fetch below; index 0 is the first search, and the
    // check for an empty log guards that access.
    ASSERT_FALSE(s.server.requests("/v1/images/search").empty());
    EXPECT_EQ(s.server.requests("/v1/images/search")[0].target,
              "/v1/images/search?has_breeds=1&limit=1");

    // An entry with no breeds at all is still a usable answer: the subtitle falls back to a fixed
    // text.
    s.cat(R"([{"url":")" + s.server.url("/cats/1.jpg").toStdString() + R"("}])");
    EXPECT_EQ(AnimalOfDayService::fetch(AnimalChoice::cat).subtitle,
              QStringLiteral("The Cat API \u00b7 random cat"));
}

TEST(AnimalOfDayService, CatAnswersThatCannotBeUsed)
{
    Animals s;
    // An empty list and an entry whose address is not a web address end the same way, as "empty";
    // for dogs a bad address is a parse error instead. A url of the wrong JSON type, below, is a
    // decoding failure.
    for (const char* body : {"[]", R"([{"url":"ftp://example.org/cat.jpg"}])"}) {
        SCOPED_TRACE(body);
        s.cat(body);
        EXPECT_EQ(errorOf(AnimalChoice::cat), ServiceError::Case::empty);
    }
    s.cat(R"([{"url":5}])");
    EXPECT_THROW(AnimalOfDayService::fetch(AnimalChoice::cat), json::DecodeError);
}

TEST(AnimalOfDayService, SurpriseFollowsBitSeventeen)
{
    Animals s;
    s.dog(s.server.url("/breeds/hound-afghan/1.jpg"));
    s.cat(s.catFixture(s.server.url("/cats/1.jpg")));
    // The second argument supplies the random bits. With only bit 17 set the result is a cat; with
    // every bit except 17 set it is a dog, so no other bit can be the deciding one.
    EXPECT_EQ(AnimalOfDayService::fetch(AnimalChoice::surprise, [] { return 1ULL << 17; }).animal,
              AnimalKind::cat);
    EXPECT_EQ(
        AnimalOfDayService::fetch(AnimalChoice::surprise, [] { return ~(1ULL << 17); }).animal,
        AnimalKind::dog);
}

TEST(AnimalOfDayService, DogBreedFromThePicturePath)
{
    // Words are split at hyphens, reversed and capitalised: "bulldog-french" gives "French
    // Bulldog" and "LABRADOR" gives "Labrador". Empty parts are dropped, so "terrier--" still
    // gives "Terrier", while "---" leaves nothing and must give nullopt rather than an empty
    // string.
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"https://x.org/breeds/hound-afghan/1.jpg", QStringLiteral("Afghan Hound")},
        {"https://x.org/breeds/bulldog-french/a.jpg", QStringLiteral("French Bulldog")},
        {"https://x.org/breeds/LABRADOR/a.jpg", QStringLiteral("Labrador")},
        {"https://x.org/breeds/terrier--/a.jpg", QStringLiteral("Terrier")},
        {"https://x.org/breeds/---/a.jpg", std::nullopt},
        {"https://x.org/breeds", std::nullopt},
        {"https://x.org/breeds//a.jpg", std::nullopt},
        {"https://x.org/dogs/pug.jpg", std::nullopt},
    };
    for (const auto& [url, breed] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(AnimalOfDayService::dogBreed(QUrl(QString::fromUtf8(url))), breed);
    }
}

/*
 * Drives the news image loader against a local server and counts the requests that arrive, which
 * shows when it downloads, shares a running download, uses its cache or remembers a failure.
 * Pictures are encoded in memory, and damaged ones are made by cutting the bytes or by writing a
 * header by hand. The loader keeps its state between calls in static storage, so the fixture
 * resets it before each test.
 */
#include "widgets/news/NewsImageLoader.h"

#include "FixtureServer.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

QByteArray encoded(QSize size, const char* format = "jpg")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// The checksum PNG requires after each chunk, computed bit by bit: start with all ones, feed in
// the bytes lowest bit first, invert at the end. With a wrong value the reader could refuse the
// file for its checksum instead of for its claimed size.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // The subtraction gives a mask of all ones when the lowest bit is set and zero otherwise,
        // so the polynomial is applied only in the first case, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first: 13 is written as 00 00 00 0d.
void appendBig(QByteArray& out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

// A PNG header that claims a picture of the given size, with no pixels behind it.
QByteArray claimedPNG(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    appendBig(ihdr, width);
    appendBig(ihdr, height);
    // The length is passed because the text contains zero bytes, which would otherwise end it
    // early. Width, height and these five bytes make the 13 announced below.
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendBig(png, 13);
    png.append(ihdr);
    // The checksum covers the chunk's type and data but not its length, which is why ihdr starts
    // with the type name.
    appendBig(png, crc32(ihdr));
    // The reader stops at the first data chunk, so an empty one completes the header.
    appendBig(png, 0);
    png.append("IDAT");
    appendBig(png, crc32("IDAT"));
    return png;
}

// Labels the body as JPEG whatever it holds, so the tests can also pass PNG data, cut files or
// plain text.
FixtureServer::Response picture(const QByteArray& bytes)
{
    FixtureServer::Response r;
    r.body = bytes.toStdString();
    r.contentType = "image/jpeg";
    return r;
}

class NewsImageLoaderTest : public ::testing::Test {
protected:
    FixtureServer server;
    NewsImageLoaderTest() { NewsImageLoader::resetForTesting(); }
};

} // namespace

TEST_F(NewsImageLoaderTest, TwoLoadsOfOneAddressMakeOneRequestAndTheCacheServesTheNext)
{
    server.route("/a.jpg", picture(encoded({4000, 3000})));
    // Holds the answer back, so the first download is still running when the second load begins.
    server.hold("/a.jpg");
    const QUrl url(server.url("/a.jpg"));
    QImage first, second;
    std::thread one([&] { first = NewsImageLoader::load(url); });
    // The second thread starts only after the first request has arrived; otherwise either of them
    // could become the one that downloads.
    ASSERT_TRUE(server.waitForRequests("/a.jpg", 1));
    std::thread two([&] { second = NewsImageLoader::load(url); });
    // The second caller waits for the first one's download instead of starting its own.
    const bool joined =
        Waiting::spinUntil([] { return NewsImageLoader::joinedLoadsForTesting() == 1; });
    // Released before the result is checked, so both threads can finish even if the second load
    // was never seen to join.
    server.release("/a.jpg");
    one.join();
    two.join();
    EXPECT_TRUE(joined);
    EXPECT_EQ(server.requests("/a.jpg").size(), 1u);
    // Decoded straight to 1600 pixels on the longer side.
    EXPECT_EQ(first.size(), QSize(1600, 1200));
    EXPECT_EQ(second.size(), QSize(1600, 1200));

    // A third load is served from memory: the request count stays at 1.
    ASSERT_TRUE(NewsImageLoader::cachedImage(url));
    EXPECT_EQ(NewsImageLoader::load(url).size(), QSize(1600, 1200));
    EXPECT_EQ(server.requests("/a.jpg").size(), 1u);
}

TEST_F(NewsImageLoaderTest, AFailedAddressIsNotAskedForAgain)
{
    FixtureServer::Response missing;
    missing.status = 404;
    // Two kinds of failure, a 404 and a good answer that cannot be decoded. Both are remembered,
    // so the second load returns a null image without another request.
    server.route("/gone.jpg", missing);
    server.route("/junk.jpg", picture("not a picture"));
    for (const char* path : {"/gone.jpg", "/junk.jpg"}) {
        const QUrl url(server.url(path));
        EXPECT_TRUE(NewsImageLoader::load(url).isNull());
        EXPECT_TRUE(NewsImageLoader::load(url).isNull());
        EXPECT_EQ(server.requests(path).size(), 1u) << path;
    }
}

TEST_F(NewsImageLoaderTest, OnlyWebAddressesAndSanePicturesAreLoaded)
{
    EXPECT_TRUE(NewsImageLoader::load(QUrl("file:///etc/hosts")).isNull());
    EXPECT_TRUE(NewsImageLoader::load(QUrl("ftp://127.0.0.1/a.jpg")).isNull());

    // A header that claims ten billion pixels is refused before any decoding.
    const QByteArray bomb = claimedPNG(100000, 100000);
    EXPECT_FALSE(NewsImageLoader::withinDecodeLimit(bomb));
    EXPECT_TRUE(NewsImageLoader::decode(bomb).isNull());
    EXPECT_TRUE(NewsImageLoader::withinDecodeLimit(encoded({40, 30}, "png")));
    EXPECT_EQ(NewsImageLoader::decode(encoded({40, 30}, "png")).size(), QSize(40, 30));
}

TEST_F(NewsImageLoaderTest, ServerTroubleIsRetriedAfterTheBackOffWhileAGoneAddressIsNot)
{
    // Shared with the loader's hook, so the test can move time while the closure keeps the value
    // alive.
    auto clock = std::make_shared<std::chrono::milliseconds>(std::chrono::hours(5));
    NewsImageLoader::setClockForTesting([clock] { return *clock; });
    struct Case {
        const char* path;
        int status;
        QByteArray body;
        bool retried;
    };
    // A small valid picture. Its first 60 % serves as the cut body below, which arrives with
    // status 200 and thus counts as a bad picture, not as server trouble.
    const QByteArray whole = encoded({40, 30});
    const Case cases[] = {
        {"/busy.jpg", 503, {}, true},
        {"/broken.jpg", 500, {}, true},
        {"/gone.jpg", 404, {}, false},
        {"/removed.jpg", 410, {}, false},
        {"/cut.jpg", 200, whole.left(whole.size() * 6 / 10), false},
    };
    for (const Case& c : cases) {
        FixtureServer::Response r = picture(c.body);
        r.status = c.status;
        server.route(c.path, r);
        EXPECT_TRUE(NewsImageLoader::load(QUrl(server.url(c.path))).isNull()) << c.path;
    }
    // Within the first minute nothing is asked again.
    *clock += std::chrono::seconds(59);
    for (const Case& c : cases) {
        EXPECT_TRUE(NewsImageLoader::load(QUrl(server.url(c.path))).isNull()) << c.path;
        EXPECT_EQ(server.requests(c.path).size(), 1u) << c.path;
    }
    // Once it has passed, the servers that were in trouble are asked again and now answer.
    *clock += std::chrono::seconds(2);
    // Every address would now give a good picture, so a null image below can only mean that the
    // loader did not ask again.
    for (const Case& c : cases)
        server.route(c.path, picture(whole));
    for (const Case& c : cases) {
        const QImage image = NewsImageLoader::load(QUrl(server.url(c.path)));
        // At 61 seconds the 503 and 500 addresses load with a second request, while the 404, the
        // 410 and the cut file stay at one.
        EXPECT_EQ(image.isNull(), !c.retried) << c.path;
        EXPECT_EQ(server.requests(c.path).size(), c.retried ? 2u : 1u) << c.path;
    }
    NewsImageLoader::setClockForTesting({});
}

TEST_F(NewsImageLoaderTest, ACutPictureIsNoPicture)
{
    for (const char* format : {"jpg", "png"}) {
        // Checked whole first, so the null result for the first 60 % of the bytes comes from the
        // cut and not from the encoding.
        const QByteArray whole = encoded({120, 90}, format);
        EXPECT_EQ(NewsImageLoader::decode(whole).size(), QSize(120, 90)) << format;
        EXPECT_TRUE(NewsImageLoader::decode(whole.left(whole.size() * 6 / 10)).isNull()) << format;
    }
}

#include "widgets/news/NewsImageLoader.h"

#include "FixtureServer.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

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

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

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
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendBig(png, 13);
    png.append(ihdr);
    appendBig(png, crc32(ihdr));
    // The reader stops at the first data chunk, so an empty one completes the header.
    appendBig(png, 0);
    png.append("IDAT");
    appendBig(png, crc32("IDAT"));
    return png;
}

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
    server.hold("/a.jpg");
    const QUrl url(server.url("/a.jpg"));
    QImage first, second;
    std::thread one([&] { first = NewsImageLoader::load(url); });
    ASSERT_TRUE(server.waitForRequests("/a.jpg", 1));
    std::thread two([&] { second = NewsImageLoader::load(url); });
    // The second caller waits for the first one's download instead of starting its own.
    const bool joined =
        Waiting::spinUntil([] { return NewsImageLoader::joinedLoadsForTesting() == 1; });
    server.release("/a.jpg");
    one.join();
    two.join();
    EXPECT_TRUE(joined);
    EXPECT_EQ(server.requests("/a.jpg").size(), 1u);
    // Decoded straight to 1600 pixels on the longer side.
    EXPECT_EQ(first.size(), QSize(1600, 1200));
    EXPECT_EQ(second.size(), QSize(1600, 1200));

    ASSERT_TRUE(NewsImageLoader::cachedImage(url));
    EXPECT_EQ(NewsImageLoader::load(url).size(), QSize(1600, 1200));
    EXPECT_EQ(server.requests("/a.jpg").size(), 1u);
}

TEST_F(NewsImageLoaderTest, AFailedAddressIsNotAskedForAgain)
{
    FixtureServer::Response missing;
    missing.status = 404;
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

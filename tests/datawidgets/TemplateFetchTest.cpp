/*
 * Checks TemplateService against a local server: how sample definitions become snapshots, which
 * requests are refused before they leave, how pictures are scaled and encoded, and which problems
 * throw or merely leave a placeholder. The fixture sets up the routes before each test, at()
 * points a definition at one of them, and failure() turns the expected exceptions into text to
 * compare. Tests then read server.requests() to see what was sent, or that nothing was. Stored
 * header values go to fetch as a plain map, so the tests need no definition files.
 */
#include "DataWidgetFixtures.h"
#include "FakeKeychain.h"
#include "FixtureServer.h"

#include "datawidgets/TemplateService.h"
#include "datawidgets/TemplateStore.h"
#include "services/NetError.h"
#include "services/ServiceError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The strings are taken by value and moved on, so a large body built by the caller is not copied
// again here.
FixtureServer::Response reply(int status, std::string body, std::string type = "application/json")
{
    FixtureServer::Response response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(type);
    return response;
}

using Request = FixtureServer::Request;
using Response = FixtureServer::Response;

using DataWidgetFixtures::sample;

// The buffer writes directly into bytes, and it must be open for writing before save() is called.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Paints the middle half in each direction, for 500 by 500 the pixels 125 to 374. With alpha the
// border stays fully transparent, so the picture really uses its alpha channel; without it the
// border is white.
QImage gradient(int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(0, 0, 0, 0) : QColor(Qt::white));
    QPainter painter(&image);
    painter.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), QColor(200, 60, 40));
    return image;
}

// QImageReader takes the size from the picture's header, so the pixels need not be decoded. Pass a
// format pointer to learn the encoding too; null skips it.
QSize sizeOf(const QByteArray& bytes, QByteArray* format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.size();
}

class TemplateFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture object for each test, so the server starts without
        // routes every time.
        DataWidgetFixtures::routeAnswers(server);
        server.route(
            "/images/artwork.jpg",
            reply(200, encoded(gradient(2000, 1000, false), "JPG").toStdString(), "image/jpeg"));
        server.route(
            "/images/clear.png",
            reply(200, encoded(gradient(500, 500, true), "PNG").toStdString(), "image/png"));
        server.route(
            "/images/large-clear.png",
            reply(200, encoded(gradient(1800, 1800, true), "PNG").toStdString(), "image/png"));
        server.route("/missing", reply(404, "{}"));
        server.route("/text", reply(200, "<html>hello</html>", "text/html"));
        server.route("/scalar", reply(200, "42"));
        // Well-formed, and deeper than any reader goes.
        server.route("/deep", reply(200, std::string(200'000, '[') + std::string(200'000, ']')));
    }

    // Works on a copy, so one sample can be pointed at several paths in turn without changing the
    // caller's definition.
    TemplateDefinition at(TemplateDefinition d, const char* path)
    {
        d.request.url = server.url(QString::fromLatin1(path));
        return d;
    }

    // An empty result means the fetch succeeded. Exceptions of other types are not caught here and
    // fail the test.
    QString failure(const TemplateDefinition& d, const std::map<QString, QString>& values = {})
    {
        try {
            TemplateService::fetch(d, values);
        } catch (const TemplateError& e) {
            return e.errorDescription();
        } catch (const ServiceError& e) {
            return e.errorDescription();
        } catch (const NetError& e) {
            return e.errorDescription();
        }
        return {};
    }

    FixtureServer server;
    FakeKeychain keychain;
};

TEST_F(TemplateFetchTest, EverySampleRendersItsFixtureAnswer)
{
    const TemplateSnapshot list =
        TemplateService::fetch(at(sample("earthquakes-today"), "/usgs"), {});
    // Asserted rather than expected, because rows[0] is read next and must exist.
    ASSERT_EQ(list.rows.size(), 6u);
    // The total is not cut along with the rows: 14 entries are counted while 6 are shown.
    EXPECT_EQ(list.totalCount, 14);
    EXPECT_EQ(list.rows[0].value, "M6.2"); // strongest first
    EXPECT_EQ(list.rows[0].colorHex, "#DC2626");
    EXPECT_TRUE(list.rows[0].subtitle.endsWith(QString::fromUtf8("550 km deep")));
    EXPECT_EQ(list.definitionID, "earthquakes-today");

    const TemplateSnapshot stat =
        TemplateService::fetch(at(sample("berlin-temperature"), "/meteo"), {});
    EXPECT_EQ(stat.stat->value, QString::fromUtf8("4°C"));

    const TemplateSnapshot spark =
        TemplateService::fetch(at(sample("berlin-hourly"), "/meteo"), {});
    EXPECT_EQ(spark.spark->values.size(), 24u);

    const TemplateSnapshot table =
        TemplateService::fetch(at(sample("hacker-news-front-page"), "/hn"), {});
    ASSERT_EQ(table.table->rows.size(), 7u);
    EXPECT_EQ(table.table->rows[0].cells[1].text, "530");
    EXPECT_EQ(table.table->rows[0].cells[1].colorHex, "#FF6600");

    // An image fetch loads the JSON and then the picture from /images/artwork.jpg. The picture can
    // fail on its own, so data has to be checked before it is read.
    const TemplateSnapshot image = TemplateService::fetch(at(sample("met-artwork"), "/met"), {});
    ASSERT_TRUE(image.image->data);
    EXPECT_EQ(sizeOf(*image.image->data), QSize(900, 450)); // the 2000 × 1000 JPEG shrunk
    EXPECT_EQ(image.image->caption, "Wheat Field with Cypresses");
    EXPECT_EQ(image.image->fit, "contain");

    TemplateDefinition eight = at(sample("earthquake-overview"), "/usgs");
    // Pads the panel from 3 blocks to 8 with copies of the first. Only 6 are kept, and here
    // totalCount is the kept number, unlike the list's 14.
    eight.render.blocks->resize(8, eight.render.blocks->front());
    const TemplateSnapshot six = TemplateService::fetch(eight, {});
    EXPECT_EQ(six.blocks->size(), 6u);
    EXPECT_EQ(six.totalCount, 6);

    const TemplateSnapshot panel =
        TemplateService::fetch(at(sample("earthquake-overview"), "/usgs"), {});
    ASSERT_EQ(panel.blocks->size(), 3u);
    EXPECT_EQ((*panel.blocks)[0].stat->value, "14");
    EXPECT_EQ((*panel.blocks)[2].rows->size(), 3u);
}

TEST_F(TemplateFetchTest, FailuresInTheirOwnWords)
{
    TemplateDefinition d = sample("earthquakes-today");
    // Empty text, bad syntax, other schemes and a relative path share one message, and the check
    // after the loop shows that none of them led to a request.
    for (const char* url : {"", "not a url", "ftp://x.test/a", "file:///etc/passwd", "/relative"}) {
        d.request.url = QString::fromUtf8(url);
        EXPECT_EQ(failure(d), "The widget definition's request URL is not valid.") << url;
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(failure(at(d, "/missing")), "Server returned 404.");
    EXPECT_EQ(failure(at(d, "/text")), "The response was not valid JSON.");
    // A lone 42 gets the same wording as the HTML page, while the array nested 200,000 deep has a
    // message of its own.
    EXPECT_EQ(failure(at(d, "/scalar")), "The response was not valid JSON.");
    EXPECT_EQ(failure(at(d, "/deep")), "The response is JSON nested too deeply to read.");
    TemplateDefinition chart = at(d, "/usgs");
    chart.render.type = QStringLiteral("Chart");
    EXPECT_EQ(failure(chart), QString::fromUtf8("Unsupported renderer “Chart”. Use list, stat, "
                                                "sparkline, table, image, or panel."));
    // Table with a capital is recognised, so the complaint is about columns. Chart above is not,
    // and is quoted with the letter case it was written in.
    TemplateDefinition table = at(d, "/usgs");
    table.render.type = QStringLiteral("Table");
    EXPECT_EQ(failure(table), "The table definition needs at least one column.");
}

TEST_F(TemplateFetchTest, MethodAndHeadersAreCheckedAndSent)
{
    TemplateDefinition d = at(sample("earthquakes-today"), "/usgs");
    // Lower case on purpose: the method has to go out as POST.
    d.request.method = QStringLiteral("post");
    // X-File has its value in the definition, while X-Store is left empty there and takes its
    // value from the map handed to fetch.
    d.request.headers = std::map<QString, QString>{{"X-File", "from-file"}, {"X-Store", ""}};
    TemplateService::fetch(d, {{"X-File", "from-file"}, {"X-Store", "from-keychain"}});
    const Request sent = server.requests("/usgs").back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("x-file"), "from-file");
    EXPECT_EQ(sent.header("x-store"), "from-keychain");

    // Forgets the accepted POST, so the emptiness check at the end covers the refused cases alone.
    server.clearRequests();
    // A line break inside a method, header name or value would begin a new header line in the
    // request, so those rows must not get through. A space in the method and a NUL in a value are
    // refused as well.
    const struct {
        std::optional<QString> method;
        std::map<QString, QString> headers;
    } refused[] = {
        {QStringLiteral("GET\r\nX-Evil: 1"), {}},
        {QStringLiteral("GE T"), {}},
        {std::nullopt, {{"X-Bad\r\nName", "v"}}},
        {std::nullopt, {{"X-Split", "a\r\nX-Evil: 1"}}},
        {std::nullopt, {{"X-Nul", QStringLiteral("a") + QChar(0)}}},
    };
    for (const auto& c : refused) {
        // Starting from the working definition keeps the address valid, so the failure comes from
        // the method or the headers.
        TemplateDefinition bad = d;
        bad.request.method = c.method;
        bad.request.headers = c.headers;
        EXPECT_FALSE(failure(bad).isEmpty());
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(TemplateFetchTest, SecretsGoOverPlainHttpOnlyToLocalHosts)
{
    TemplateDefinition d = sample("earthquakes-today");
    d.request.headers = std::map<QString, QString>{{"Authorization", ""}};
    // The scheme and host decide this, and the message names the host so that the user can tell
    // which address to change.
    d.request.url = QStringLiteral("http://api.example.com/feed");
    EXPECT_EQ(failure(d, {{"Authorization", "Bearer x"}}),
              QString::fromUtf8(
                  "Header values are sent only over https, except to this computer or a private "
                  "network. Use an https address for “api.example.com”."));
    // Private hosts may take them; loopback-only mode then refuses the connection itself.
    for (const char* host : {"192.168.1.5", "10.0.0.2", "172.16.4.1", "nas", "printer.local"}) {
        d.request.url = QStringLiteral("http://%1/feed").arg(QString::fromLatin1(host));
        // Only the start of the message is compared, because these hosts still fail, but for a
        // different reason.
        EXPECT_FALSE(failure(d, {{"Authorization", "Bearer x"}}).startsWith("Header values"))
            << host;
    }
    for (const char* host : {"8.8.8.8", "172.32.0.1", "example.org"}) {
        d.request.url = QStringLiteral("http://%1/feed").arg(QString::fromLatin1(host));
        EXPECT_TRUE(failure(d, {{"Authorization", "Bearer x"}}).startsWith("Header values"))
            << host;
    }
    // To this computer plain http is fine.
    d.request.headers = std::map<QString, QString>{{"Authorization", "Bearer x"}};
    d.request.url = server.url("/usgs");
    // With an empty map, the value written in the definition is the one that gets sent.
    TemplateService::fetch(d, {});
    EXPECT_EQ(server.requests("/usgs").back().header("authorization"), "Bearer x");
}

TEST_F(TemplateFetchTest, PicturesAreShrunkCappedOrKept)
{
    // At 500 by 500 the picture fits within 900 and has transparency, so it comes back without
    // being encoded again.
    const QByteArray clear = encoded(gradient(500, 500, true), "PNG");
    EXPECT_EQ(TemplateService::processedImage(clear, 900), clear); // byte for byte

    QByteArray format;
    // Too large, so it is scaled to 900, but it stays a PNG because JPEG has no alpha channel.
    const auto large =
        TemplateService::processedImage(encoded(gradient(1800, 1800, true), "PNG"), 900);
    ASSERT_TRUE(large);
    EXPECT_EQ(sizeOf(*large, &format), QSize(900, 900));
    EXPECT_EQ(format, "png");

    // Fitting within the limit is not enough to keep the bytes: an opaque PNG of the same 500 by
    // 500 becomes a JPEG.
    const auto opaque =
        TemplateService::processedImage(encoded(gradient(500, 500, false), "PNG"), 900);
    ASSERT_TRUE(opaque);
    sizeOf(*opaque, &format);
    EXPECT_EQ(format, "jpeg");

    // Bytes that are no picture give an empty optional instead of an exception.
    EXPECT_FALSE(TemplateService::processedImage("not a picture", 900));
    // A header that claims a picture too large to decode is refused before decoding.
    const auto huge = TemplateService::processedImage(
        encoded(QImage(20000, 20000, QImage::Format_Mono), "PNG"), 900);
    // At one bit per pixel 20000 by 20000 takes about 50 MB, but at four bytes per pixel it would
    // need 1.6 GB.
    EXPECT_FALSE(huge);

    // A download larger than the cap gives the placeholder, not an error.
    server.route("/images/artwork.jpg",
                 reply(200, std::string(std::size_t(TemplateService::maxPictureBytes + 1), 'x'),
                       "image/jpeg"));
    const TemplateSnapshot capped = TemplateService::fetch(at(sample("met-artwork"), "/met"), {});
    // The body is one byte over maxPictureBytes. The picture is dropped, but the caption and the
    // rest of the snapshot remain.
    EXPECT_FALSE(capped.image->data);
    EXPECT_EQ(capped.image->caption, "Wheat Field with Cypresses");
}

TEST_F(TemplateFetchTest, ImageAddressesAndPanelLimits)
{
    using namespace TemplateService;
    // A hand-made answer lets buildImage be called directly, so each way of choosing the address
    // can be tried without another JSON route.
    const QJsonObject root{
        {"img", server.url("/images/clear.png")}, {"n", 3}, {"ftp", "ftp://x/y.png"}};
    TemplateDefinition::Render render;
    render.type = QStringLiteral("image");
    render.image = QStringLiteral("img");
    render.imageText = QStringLiteral("https://ignored.test/x.png");
    // The address found in the answer under img wins over the fixed imageText, so the ignored.test
    // address plays no part.
    EXPECT_TRUE(buildImage(render, root).data);
    render.image = QStringLiteral("n"); // a number: the fixed address is used
    render.imageText = QStringLiteral("ftp://x.test/y.png");
    // The fixed address is ftp, which cannot be loaded; that leaves data empty and does not throw.
    EXPECT_FALSE(buildImage(render, root).data);
    render.imageText.reset();
    // With neither a path nor a fixed address the definition itself is incomplete, and that does
    // throw, unlike an address that fails to load.
    render.image.reset();
    try {
        buildImage(render, root);
        ADD_FAILURE();
    } catch (const TemplateError& e) {
        EXPECT_EQ(e.payload(), "image");
    }
    render.imageText = server.url("/missing");
    // The result gives the fit in lower case, and does so even though the 404 leaves no picture to
    // place.
    render.fit = QStringLiteral("Contain");
    const TemplateImage missing = buildImage(render, root);
    EXPECT_FALSE(missing.data);
    EXPECT_EQ(missing.fit, "contain");
}

} // namespace

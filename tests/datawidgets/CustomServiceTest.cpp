/*
 * Checks CustomService from both ends: what a fetch sends and what it makes of the answer. A
 * CustomConfig pointing at a local FixtureServer goes into fetch, and the test then reads the
 * returned snapshot, the requests the server recorded, or the text of the exception. Header values
 * take part through a FakeKeychain, whose items are keyed by header id and origin together.
 * GoogleTest builds a new fixture object for each TEST_F, so routes, recorded requests and stored
 * values don't carry over between tests. The CustomPaths tests need no server and call the path
 * reader and the number formatter directly.
 */
#include "FakeKeychain.h"
#include "FixtureServer.h"

#include "datawidgets/CustomService.h"
#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Request = FixtureServer::Request;
using Response = FixtureServer::Response;

Response reply(int status, std::string body, std::string type = "application/json")
{
    Response response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(type);
    return response;
}

const QString service = QStringLiteral("com.korrim.vantobel.custom-headers");

QJsonValue answer()
{
    return QJsonDocument::fromJson(
               FixtureServer::fixture(QStringLiteral("datawidgets/custom-answer.json")))
        .object();
}

// Fills in the paths of the stat, list and sparkline renderers at once, so a test can switch
// renderer without touching the rest. itemTitlePath stays unset, which leaves list titles to the
// default title path.
CustomConfig config(const QString& url, CustomRenderer renderer = CustomRenderer::stat)
{
    CustomConfig c;
    c.url = url;
    c.renderer = renderer;
    c.valuePath = QStringLiteral("data.current.temp");
    c.labelPath = QStringLiteral("data.current.label");
    c.detailPath = QStringLiteral("data.current.detail");
    c.itemsPath = QStringLiteral("items");
    c.itemSubtitlePath = QStringLiteral("subtitle");
    c.itemLinkPath = QStringLiteral("url");
    c.valuesPath = QStringLiteral("history");
    return c;
}

// A fresh id per call keeps headers apart even when they share a name, because both the map of
// typed values and the keychain account go by id. The flag set to true is what makes a header take
// part in sending; the value from the file starts out empty.
CustomConfig::Header header(const QString& name, const QString& origin = {})
{
    return {QUuid::createUuid(), name, true, QString(), origin};
}

// Turns the outcome into a string that can be compared. A run that unexpectedly succeeds gives "no
// error", so the comparison fails with a readable difference. Something thrown that isn't a
// std::exception passes through to GoogleTest.
QString failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no error");
}

class CustomFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.routeFixture("/data", QStringLiteral("datawidgets/custom-answer.json"));
        // Ten elements, more than the six a list shows, so the limit can be seen.
        server.route("/ten", reply(200, R"({"list":[1,2,3,4,5,6,7,8,9,10]})"));
    }
    QString url(const char* path) const { return server.url(QString::fromLatin1(path)); }

    FakeKeychain keychain;
    FixtureServer server;
};

} // namespace

TEST_F(CustomFetch, BuildsEachRendererFromTheAnswer)
{
    const CustomSnapshot stat = CustomService::fetch(config(url("/data")));
    EXPECT_EQ(stat.renderer, CustomRenderer::stat);
    EXPECT_EQ(stat.value, QStringLiteral("21"));
    EXPECT_EQ(stat.label, QStringLiteral("Living room"));
    EXPECT_EQ(stat.detail, QStringLiteral("Updated 09:41"));
    EXPECT_TRUE(stat.updated.isValid());

    const CustomSnapshot list = CustomService::fetch(config(url("/data"), CustomRenderer::list));
    // An ASSERT, because the indexed reads below would run past the end of a shorter list.
    ASSERT_EQ(list.items.size(), 4u); // of the first six, two have no title
    EXPECT_EQ(list.items[0].id, QStringLiteral("0-Alpha"));
    EXPECT_EQ(list.items[0].subtitle, QStringLiteral("first"));
    EXPECT_EQ(list.items[0].link, QUrl(QStringLiteral("https://example.com/a")));
    // The number in an id is the element's position in the answer, not in the result. The third
    // item kept is 4-Delta, so both untitled elements lie between positions 1 and 3, and Echo is
    // the element at position 5.
    EXPECT_EQ(list.items[2].id, QStringLiteral("4-Delta"));
    EXPECT_EQ(list.items[3].title, QStringLiteral("Echo"));
    EXPECT_FALSE(list.items[3].subtitle);

    CustomConfig ten = config(url("/ten"), CustomRenderer::list);
    ten.itemsPath = QStringLiteral("$.list");
    ten.itemTitlePath = QStringLiteral("$"); // finds nothing inside a number: no title
    EXPECT_EQ(failure([&] { CustomService::fetch(ten); }),
              QStringLiteral("The response had no usable values."));
    // Routing the same path again replaces the earlier answer. The elements are now plain strings,
    // which can serve as their own titles.
    server.route("/ten", reply(200, R"({"list":["a","b","c","d","e","f","g","h","i","j"]})"));
    ten.itemTitlePath.clear(); // the default title path, then the element itself
    EXPECT_EQ(CustomService::fetch(ten).items.size(), 6u);

    const CustomSnapshot spark =
        CustomService::fetch(config(url("/data"), CustomRenderer::sparkline));
    EXPECT_EQ(spark.spark, (std::vector<double>{1, 1, 4}));
    // The headline value is the number 4 that ends the series, passed through the number format:
    // whole, so without decimals.
    EXPECT_EQ(spark.value, QStringLiteral("4"));
}

TEST_F(CustomFetch, SendsTheMethodBodyAndContentType)
{
    CustomConfig get = config(url("/data"));
    // A body left over in the config must not go out with a GET; the first recorded request below
    // has neither a body nor a content type.
    get.body = QStringLiteral("{\"ignored\":1}");
    CustomService::fetch(get);
    CustomConfig post = get;
    post.method = CustomMethod::post;
    // The blanks around the body are trimmed before sending, while the space inside the JSON
    // stays: the server gets {"q": 1}.
    post.body = QStringLiteral("  {\"q\": 1}\n");
    CustomService::fetch(post);
    CustomConfig typed = post;
    // The lower-case name checks that a content type given by the user replaces the JSON default
    // whatever its case. Neither header has an origin, which typed values don't need: the origin
    // matters for stored ones.
    typed.headers = {header(QStringLiteral("content-type")), header(QStringLiteral("X-Empty"))};
    CustomService::fetch(typed, {{typed.headers[0].id, QStringLiteral("application/vnd+json")},
                                 {typed.headers[1].id, QString()}});
    CustomConfig emptyBody = post;
    // Blanks alone trim down to nothing. The POST still goes out, with an empty body.
    emptyBody.body = QStringLiteral("   ");
    CustomService::fetch(emptyBody);

    const auto requests = server.requests("/data");
    // Requests are recorded in order of arrival, so the indexes 0 to 3 follow the four fetches
    // above.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].header("content-type"), "");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "{\"q\": 1}");
    EXPECT_EQ(requests[1].header("content-type"), "application/json");
    EXPECT_EQ(requests[2].header("content-type"), "application/vnd+json");
    // Counts the name instead of reading the value, since a missing header and an empty one would
    // both read as "". A header whose value is empty is left out altogether.
    EXPECT_EQ(requests[2].headers.count("x-empty"), 0u);
    EXPECT_EQ(requests[3].body, "");
}

TEST_F(CustomFetch, HeaderValuesComeFromTheFormThenTheKeychainThenTheFile)
{
    CustomConfig c = config(url("/data"));
    // The origin in the form the service compares: scheme, host and explicit port, with no path or
    // closing slash. The port differs from run to run, so it can't be a literal.
    const QString here = QStringLiteral("http://127.0.0.1:") + QString::number(server.port());
    CustomConfig::Header typed = header(QStringLiteral("X-Typed"), here);
    CustomConfig::Header stored = header(QStringLiteral("X-Stored"), here);
    CustomConfig::Header legacy = header(QStringLiteral("X-Legacy"), here);
    legacy.value = QStringLiteral("from-file");
    CustomConfig::Header off = header(QStringLiteral("X-Off"), here);
    // This header gets a keychain item below like the others, so its absence from the request
    // shows that the flag decides, not a missing value.
    off.hasSecret = false;
    c.headers = {typed, stored, legacy, off};
    // The header X-Legacy is left out on purpose. With nothing in the keychain, the lookup goes on
    // to the value held in the config.
    for (const auto& h : {typed, stored, off})
        keychain.store->put(service, CustomConfig::keychainAccount(h.id, here),
                            "kept-" + h.name.toUtf8());

    // The map names one header. X-Typed therefore takes the typed text although the keychain holds
    // kept-X-Typed, and the others fall through to their stored values.
    CustomService::fetch(c, {{typed.id, QStringLiteral("typed")}});
    CustomService::fetch(c); // an empty map: the keychain for every header
    const auto requests = server.requests("/data");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("x-typed"), "typed");
    EXPECT_EQ(requests[0].header("x-stored"), "kept-X-Stored");
    EXPECT_EQ(requests[0].header("x-legacy"), "from-file");
    EXPECT_EQ(requests[0].headers.count("x-off"), 0u);
    EXPECT_EQ(requests[1].header("x-typed"), "kept-X-Typed");
}

TEST_F(CustomFetch, StoredValuesStayWithTheirOriginAndOffPublicPlainHttp)
{
    const QString here = QStringLiteral("http://127.0.0.1:") + QString::number(server.port());
    CustomConfig c = config(url("/data"));
    CustomConfig::Header key = header(QStringLiteral("Authorization"), here);
    c.headers = {key};
    // The value saved for this server; an item under the header's id alone is an earlier
    // version's and is never read for sending.
    keychain.store->put(service, CustomConfig::keychainAccount(key.id, here), "Bearer secret");
    keychain.store->put(service, CustomConfig::legacyKeychainAccount(key.id), "Bearer legacy");
    CustomService::fetch(c);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer secret");
    // Emptied so that the checks in the loop below can ask for no requests at all.
    server.clearRequests();

    // What a file may say instead: another origin, none, or another address and its origin
    // together. Nothing at all goes out.
    FixtureServer moved;
    // The second server answers the same path, so a request sent there would succeed and be
    // recorded. Its empty list then means that nothing was sent, not that nothing was listening.
    moved.routeFixture("/data", QStringLiteral("datawidgets/custom-answer.json"));
    const QString movedOrigin = QStringLiteral("http://127.0.0.1:") + QString::number(moved.port());
    const QString otherAddress =
        QStringLiteral("The value of the header \u201CAuthorization\u201D was saved for another "
                       "address. Type it again in the widget settings to send it to this one.");
    const QString notStored = QStringLiteral(
        "The value of the header \u201CAuthorization\u201D isn't in the keyring for this address. "
        "Unlock the keyring, or type the value again in the widget settings.");
    struct Case {
        const char* what;
        QString url;
        QString origin;
        QString error;
    };
    // The first three edits leave the header with an origin that doesn't match the URL's, which is
    // refused as another address. In the last one both agree, so that check passes; the keychain
    // account, built from the id and the new origin, then has no item, which gives the other
    // message.
    for (const Case& edit : std::vector<Case>{
             {"another origin", url("/data"), QStringLiteral("https://api.example.com:443"),
              otherAddress},
             {"no origin", url("/data"), QString(), otherAddress},
             {"no origin, moved address", moved.url(QStringLiteral("/data")), QString(),
              otherAddress},
             {"moved address and origin", moved.url(QStringLiteral("/data")), movedOrigin,
              notStored},
         }) {
        SCOPED_TRACE(edit.what);
        // The copy keeps the header's id, so the item stored under the id alone could still be
        // found. Refusing all the same shows that it isn't used as a fallback.
        CustomConfig edited = c;
        edited.url = edit.url;
        edited.headers[0].origin = edit.origin;
        EXPECT_EQ(failure([&] { CustomService::fetch(edited); }), edit.error);
        EXPECT_TRUE(server.requests().empty());
        EXPECT_TRUE(moved.requests().empty());
    }

    // A public host over plain http is refused before any connection is made.
    CustomConfig open = c;
    open.url = QStringLiteral("http://api.example.com/data");
    open.headers[0].origin = QStringLiteral("http://api.example.com:80");
    // Stored under exactly this origin, so neither the origin check nor the lookup can be the
    // reason for the refusal. What remains is plain http to a public host.
    keychain.store->put(service, CustomConfig::keychainAccount(key.id, open.headers[0].origin),
                        "Bearer secret");
    EXPECT_EQ(failure([&] { CustomService::fetch(open); }),
              QStringLiteral("Header values are sent only over https, except to this computer "
                             "or a private network. Use an https address for "
                             "\u201Capi.example.com\u201D."));
}

TEST_F(CustomFetch, RefusesHeadersThatCouldSplitTheRequest)
{
    // One bad name and two bad values. The last value is a string of one null character, not an
    // empty string, so it isn't dropped like an empty header but refused.
    for (const auto& [name, value] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("X Bad"), QStringLiteral("v")},
             {QStringLiteral("X-Ok"), QStringLiteral("a\r\nHost: x")},
             {QStringLiteral("X-Ok"), QString(QChar(0))}}) {
        CustomConfig c = config(url("/data"));
        c.headers = {header(name)};
        EXPECT_EQ(failure([&] {
                      CustomService::fetch(c, {{c.headers[0].id, value}});
                  }),
                  QStringLiteral("The header \u201C") + name +
                      QStringLiteral("\u201D can't be sent: names are single words without "
                                     "spaces, and values have no line breaks."));
    }
    // One check after the loop covers the three cases: each was refused before a request went out.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CustomFetch, ReportsEachFailureWithItsText)
{
    server.route("/missing", reply(404, "{}"));
    server.route("/text", reply(200, "<html></html>", "text/html"));
    // A lone number is a valid JSON text, yet it gives the same message as HTML: the top level has
    // to be an object or an array.
    server.route("/seven", reply(200, "7"));
    // Well-formed, and deeper than any reader goes.
    server.route("/deep", reply(200, std::string(200'000, '[') + std::string(200'000, ']')));
    struct Case {
        QString url;
        // Null keeps the path from config(); a set string replaces it.
        QString valuePath;
        QString message;
    };
    // A URL of blanks counts as missing and not as invalid, and an address without a scheme isn't
    // completed. The last case shows that a path is quoted in the message as typed, with its outer
    // spaces, although reading trims them.
    const Case cases[] = {
        {QStringLiteral("  \n"), {}, QStringLiteral("Add a URL in the widget settings.")},
        {QStringLiteral("ftp://example.com/x"),
         {},
         QStringLiteral("That URL isn't valid. Use an http or https address.")},
        {QStringLiteral("example.com/data"),
         {},
         QStringLiteral("That URL isn't valid. Use an http or https address.")},
        {url("/text"), {}, QStringLiteral("The response wasn't JSON.")},
        {url("/seven"), {}, QStringLiteral("The response wasn't JSON.")},
        {url("/deep"), {}, QStringLiteral("The response is JSON nested too deeply to read.")},
        {url("/data"), QStringLiteral("$"),
         QStringLiteral("Couldn't find \u201C$\u201D in the response.")},
        {url("/data"), QStringLiteral(" data.nothing "),
         QStringLiteral("Couldn't find \u201C data.nothing \u201D in the response.")},
    };
    for (const Case& c : cases) {
        CustomConfig made = config(c.url);
        if (!c.valuePath.isNull())
            made.valuePath = c.valuePath;
        EXPECT_EQ(failure([&] { CustomService::fetch(made); }), c.message) << c.url.toStdString();
    }
    // The blanks around the address have to be trimmed for the request to reach the route; the
    // single recorded request at the end confirms it.
    CustomConfig missing = config(QStringLiteral(" ") + url("/missing") + QStringLiteral("\n"));
    // Checks the type of the error and not its text. Another exception type would escape and fail
    // the test.
    try {
        CustomService::fetch(missing);
        ADD_FAILURE() << "a 404 must fail";
    } catch (const ServiceError&) {
    }
    EXPECT_EQ(server.requests("/missing").size(), 1u);
}

TEST(CustomPaths, ReadTheBracketDialect)
{
    const QJsonValue root = answer();
    // Built for the edge cases: an array next to a key named "0", and a key that contains a
    // closing bracket.
    const QJsonValue numbers = QJsonDocument::fromJson(R"({"items":[5],"a":[{"b":[7]}],
        "rows":[[1,2],[3,4]],"0":"zero","k]":"bracket"})")
                                   .object();
    struct Case {
        QString path;
        std::optional<QString> text;
    };
    // Blanks around a path and empty segments between dots are skipped, so "data..current.temp."
    // reads like "data.current.temp". A path to an array gives its compact JSON, true reads as
    // "Yes", and indexes start at zero: rows[1][2] is the third entry of the second row. Comparing
    // optionals keeps "found nothing" apart from an empty text.
    const Case cases[] = {
        {QStringLiteral("$.data.current.temp"), QStringLiteral("21")},
        {QStringLiteral("  data.current.temp "), QStringLiteral("21")},
        {QStringLiteral("data..current.temp."), QStringLiteral("21")},
        {QStringLiteral("$"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("data.ratio"), QStringLiteral("3.14")},
        {QStringLiteral("data.ok"), QStringLiteral("Yes")},
        {QStringLiteral("data.nothing"), std::nullopt},
        {QStringLiteral("names"), QStringLiteral("[\"one\",\"two\"]")},
        {QStringLiteral("items[1].subtitle"), QStringLiteral("second")},
        {QStringLiteral("rows[1][2]"), QStringLiteral("6")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomService::text(c.path, root), c.text) << c.path.toStdString();

    // Array positions are read from brackets alone: "items.0" finds nothing, while "0" at the top
    // level is an ordinary key. A plus sign is accepted in an index; a minus sign, a space,
    // letters or a number too large are not. No dot is needed after a bracket: a[0]b[0] takes the
    // first object, then its "b", then the 7.
    const Case onNumbers[] = {
        {QStringLiteral("items[0]"), QStringLiteral("5")},
        {QStringLiteral("items[+0]"), QStringLiteral("5")},
        {QStringLiteral("items.0"), std::nullopt},
        {QStringLiteral("items[-1]"), std::nullopt},
        {QStringLiteral("items[x]"), std::nullopt},
        {QStringLiteral("items[]"), std::nullopt},
        {QStringLiteral("items[0"), std::nullopt},
        {QStringLiteral("items[ 0]"), std::nullopt},
        {QStringLiteral("items[99999999999999999999]"), std::nullopt},
        {QStringLiteral("a[0]b[0]"), QStringLiteral("7")},
        {QStringLiteral("0"), QStringLiteral("zero")},
        {QStringLiteral("k]"), QStringLiteral("bracket")},
    };
    for (const Case& c : onNumbers)
        EXPECT_EQ(CustomService::text(c.path, numbers), c.text) << c.path.toStdString();
}

TEST(CustomPaths, FormatNumbers)
{
    // Whole numbers lose their decimals and others get two, so 2.5 becomes 2.50. 2.99995 is near
    // enough to 3 to count as whole, while 1e20, though whole, is too large for the short form and
    // keeps its decimals.
    const std::pair<double, const char*> cases[] = {
        {42.0, "42"},
        {-3.0, "-3"},
        {3 - 0.00005, "3"},
        {3.14159, "3.14"},
        {2.5, "2.50"},
        {-0.5, "-0.50"},
        {1e20, "100000000000000000000.00"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(CustomService::format(number), QString::fromLatin1(text)) << number;
}

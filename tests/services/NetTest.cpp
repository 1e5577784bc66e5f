/*
 * Exercises the HTTP layer end to end: requests go through the real fetch functions to small
 * servers on the loopback interface, and the tests compare both what the caller gets back and what
 * the server saw arrive. Failures come in two exception types, one for answers that can't be used
 * and one for requests that were refused or broke on the way. The default session, the body
 * budget, the cookies and the stop flag belong to the whole process, so a test that replaces the
 * session or budget, or raises the flag, has to put it back before the next test runs.
 */
#include "services/Net.h"

#include "platform/ShutdownFlag.h"

#include "FixtureServer.h"
#include "Waiting.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Replaces the process-wide session for one test and puts the previous one back.
class ScopedSession {
public:
    // The old session is copied in the initializer list, before the body replaces it. Restoring in
    // the destructor also covers a test that leaves early through a failed ASSERT.
    explicit ScopedSession(const Net::Session& session) : m_saved(Net::session())
    {
        Net::setSession(session);
    }
    ~ScopedSession() { Net::setSession(m_saved); }

private:
    Net::Session m_saved;
};

FixtureServer::Response answer(int status, std::string body = {},
                               std::vector<std::pair<std::string, std::string>> headers = {})
{
    FixtureServer::Response r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    r.headers = std::move(headers);
    return r;
}

// What a fetch ended in, so that a table can compare outcomes.
struct Outcome {
    std::optional<QByteArray> body;
    std::optional<ServiceError> serviceError;
    std::optional<NetError> netError;

    // Empty on success, so it can be streamed into an assertion without first checking how the
    // fetch ended.
    QString message() const
    {
        if (serviceError)
            return serviceError->errorDescription();
        if (netError)
            return netError->errorDescription();
        return {};
    }
};

// Turns the two expected exception types into values so that table loops can carry on. Anything
// else thrown passes through and fails the test.
Outcome fetch(const Net::Request& request)
{
    Outcome out;
    try {
        out.body = Net::data(request);
    } catch (const ServiceError& e) {
        out.serviceError = e;
    } catch (const NetError& e) {
        out.netError = e;
    }
    return out;
}

// Spells the host freely while keeping the server's port. The path needs its leading slash, since
// the pattern puts nothing between port and path.
QUrl onHost(const FixtureServer& server, const QString& host, const QString& path)
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(server.port()).arg(path));
}

} // namespace

TEST(ServiceError, MessagesOfEachCase)
{
    struct Case {
        ServiceError error;
        ServiceError::Case errorCase;
        const char* message;
    };
    const Case cases[] = {
        {ServiceError::badStatus(503), ServiceError::Case::badStatus, "Server returned 503."},
        {ServiceError::badStatus(-1), ServiceError::Case::badStatus, "Server returned -1."},
        {ServiceError::message("No match for that address."), ServiceError::Case::message,
         "No match for that address."},
        {ServiceError::empty(), ServiceError::Case::empty, "No data available right now."},
        {ServiceError::parse(), ServiceError::Case::parse, "Couldn't read the response."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorCase(), c.errorCase);
        // The same sentence must be available as a QString for display and as a C string through
        // what(), so both are compared with one literal.
        EXPECT_EQ(c.error.errorDescription(), QString::fromUtf8(c.message));
        EXPECT_STREQ(c.error.what(), c.message);
    }
    EXPECT_EQ(ServiceError::badStatus(404).statusCode(), 404);
}

TEST(Net, StatusDecidesBetweenBodyAndBadStatus)
{
    FixtureServer server;
    struct Case {
        int status;
        std::string body;
        std::optional<QByteArray> expectedBody; // absent: "Server returned N."
    };
    // Success is 200 to 299 inclusive, with 199 and 300 as the nearest failures. The 204 row
    // expects a body that is present and empty, which differs from the nullopt of the failing
    // rows.
    const Case cases[] = {
        {200, "two hundred", QByteArray("two hundred")},
        {299, "edge of success", QByteArray("edge of success")},
        {204, "", QByteArray()},
        {199, "odd informational answer", std::nullopt},
        {300, "choices", std::nullopt}, // carries a Location, which is not followed
        {404, "not here", std::nullopt},
        {500, "broken", std::nullopt},
    };
    server.route("/elsewhere", answer(200, "followed"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = "/status/" + std::to_string(c.status);
        // The Location header goes out with each status, successes included, so the final check on
        // /elsewhere shows that the header alone doesn't cause a redirect.
        server.route(path, answer(c.status, c.body, {{"Location", "/elsewhere"}}));
        const Outcome out = fetch(QUrl(server.url(QString::fromStdString(path))));
        // ASSERT comes before the dereference because reading an empty optional is undefined; its
        // message tells which error arrived instead.
        if (c.expectedBody) {
            ASSERT_TRUE(out.body) << out.message().toStdString();
            EXPECT_EQ(*out.body, *c.expectedBody);
        } else {
            ASSERT_TRUE(out.serviceError) << out.message().toStdString();
            EXPECT_EQ(out.serviceError->errorCase(), ServiceError::Case::badStatus);
            EXPECT_EQ(out.serviceError->statusCode(), c.status);
            EXPECT_EQ(out.message(), QStringLiteral("Server returned %1.").arg(c.status));
        }
    }
    EXPECT_TRUE(server.requests("/elsewhere").empty());
}

TEST(Net, RequestHeadersReplaceTheSessionDefaults)
{
    FixtureServer server;
    server.route("/h", answer(200, "ok"));
    const Net::Session session = Net::session();
    // Relies on Accept being the first of the session's default headers; putting another one in
    // front would make the expected value wrong.
    const QByteArray sessionAccept = session.headers.front().second;
    struct Case {
        std::vector<Net::Header> headers;
        QByteArray accept;
        QByteArray userAgent;
    };
    // The third row uses a lower-case name, so a replacement has to match names without regard to
    // case. The last row shows that a request header also overrides the user agent, which the
    // session keeps apart from its header list.
    const Case cases[] = {
        {{}, sessionAccept, session.userAgent},
        {{{"Accept", "text/csv"}}, "text/csv", session.userAgent},
        {{{"accept", "application/rdap+json"}}, "application/rdap+json", session.userAgent},
        {{{"User-Agent", "Vantobel/1.0"}}, sessionAccept, "Vantobel/1.0"},
    };
    for (const auto& c : cases) {
        // The server's log grows across passes, and at(0) below must be this pass's request and
        // not the first row's.
        server.clearRequests();
        Net::Request request(QUrl(server.url("/h")));
        request.headers = c.headers;
        ASSERT_EQ(Net::data(request), "ok");
        const auto seen = server.requests("/h").at(0);
        EXPECT_EQ(seen.headers.count("accept"), 1u);
        EXPECT_EQ(seen.headers.count("user-agent"), 1u);
        EXPECT_EQ(QByteArray::fromStdString(seen.header("accept")), c.accept);
        EXPECT_EQ(QByteArray::fromStdString(seen.header("user-agent")), c.userAgent);
    }
}

TEST(Net, MethodBodyAndHeadersReachTheServer)
{
    FixtureServer server;
    server.route("/m", answer(200, "answer"));
    struct Case {
        QByteArray method;
        QByteArray body;
        QByteArray expectedReply;
    };
    // A HEAD answer never carries a body, so the same route gives "answer" to the other methods
    // and nothing here.
    const Case cases[] = {
        {"GET", "", "answer"},
        {"POST", "grant_type=client_credentials", "answer"},
        {"PUT", "{\"a\":1}", "answer"},
        {"DELETE", "", "answer"},
        {"HEAD", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        server.clearRequests();
        Net::Request request(QUrl(server.url("/m")));
        request.method = c.method;
        request.body = c.body;
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
        request.setHeader("X-Extra", "1");
        EXPECT_EQ(Net::data(request), c.expectedReply);
        const auto seen = server.requests("/m").at(0);
        EXPECT_EQ(seen.method, c.method.toStdString());
        EXPECT_EQ(seen.body, c.body.toStdString());
        EXPECT_EQ(seen.header("x-extra"), "1");
        // libcurl can add "Expect: 100-continue" to requests with a body and then wait for the
        // server's go-ahead. header() yields an empty string for a header that wasn't sent.
        EXPECT_EQ(seen.header("expect"), "");
    }
}

TEST(Net, InvalidRequestsAreRefusedBeforeSending)
{
    FixtureServer server;
    server.route("/x", answer(200, "ok"));
    struct Case {
        const char* name;
        Net::Request request;
    };
    // Sent as it stands, the line break would end this header and start a second one, X-Injected.
    Net::Request injected(QUrl(server.url("/x")));
    injected.setHeader("X-Api-Key", "secret\r\nX-Injected: 1");
    Net::Request badName(QUrl(server.url("/x")));
    badName.setHeader("Bad Name", "v");
    Net::Request badMethod(QUrl(server.url("/x")));
    // Written into the request line unchecked, this would replace both the path and the rest of
    // the line.
    badMethod.method = "GET /other HTTP/1.1\r\n";
    const Case cases[] = {
        {"line break in a value", injected},
        {"space in a name", badName},
        {"method with spaces", badMethod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = fetch(c.request);
        ASSERT_TRUE(out.netError);
        EXPECT_EQ(out.netError->kind(), NetError::Kind::refused);
        // Header values can hold keys, and error texts may be shown or logged, so the refusal must
        // not quote the value.
        EXPECT_FALSE(out.message().contains(QStringLiteral("secret")));
    }
    // Asks for the requests to all paths, not only /x, because the altered method would have
    // arrived under /other.
    EXPECT_TRUE(server.requests().empty());
}

TEST(Net, OnlyHttpAndHttpsAreSpoken)
{
    FixtureServer server;
    server.route("/to-file", answer(302, "", {{"Location", "file:///etc/hostname"}}));
    // This target is the fixture server's own address and port, so a rule about hosts would let it
    // through; the scheme alone has to stop it.
    server.route(
        "/to-ftp",
        answer(301, "", {{"Location", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x"}}));
    // The last two rows start as ordinary HTTP and change scheme through a redirect, so the rule
    // must hold for each hop and not just for the first URL. The relative path and the empty URL
    // have no scheme at all.
    const QUrl cases[] = {
        QUrl(QStringLiteral("file:///etc/hostname")),
        QUrl(QStringLiteral("FILE:///etc/hostname")),
        QUrl(QStringLiteral("ftp://127.0.0.1/")),
        QUrl(QStringLiteral("gopher://127.0.0.1/")),
        QUrl(QStringLiteral("data:text/plain,hello")),
        QUrl(QStringLiteral("/relative/path")),
        QUrl(),
        QUrl(server.url("/to-file")),
        QUrl(server.url("/to-ftp")),
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url.toString().toStdString());
        const Outcome out = fetch(url);
        // A failure prints the body that was fetched, if there was one, which shows what the URL
        // gave access to.
        ASSERT_TRUE(out.netError) << (out.body ? out.body->toStdString() : "");
        EXPECT_EQ(out.netError->kind(), NetError::Kind::refused);
    }
}

TEST(Net, RedirectsKeepCustomHeadersOnlyOnTheSameOrigin)
{
    FixtureServer server;
    FixtureServer other;
    server.route("/target", answer(200, "arrived"));
    other.route("/target", answer(200, "arrived elsewhere"));
    const std::string port = std::to_string(server.port());
    struct Case {
        const char* name;
        std::string location;
        const FixtureServer* target;
        QByteArray body;
        bool keepsSecrets;
    };
    const Case cases[] = {
        {"relative", "/target", &server, "arrived", true},
        {"same host absolute", "http://127.0.0.1:" + port + "/target", &server, "arrived", true},
        {"other host name", "http://localhost:" + port + "/target", &server, "arrived", false},
        {"other port", other.url("/target").toStdString(), &other, "arrived elsewhere", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        other.clearRequests();
        // Each pass points /start somewhere else, which relies on a new route for a path taking
        // the place of the old one.
        server.route("/start", answer(302, "moved", {{"Location", c.location}}));
        Net::Request request(QUrl(server.url("/start")));
        request.setHeader("x-api-key", "k-123");
        request.setHeader("Authorization", "Bearer t-456");
        request.setHeader("Cookie", "session=s-789");
        request.setHeader("Accept", "application/json");
        EXPECT_EQ(Net::data(request), c.body);
        const auto start = server.requests("/start").at(0);
        // The first hop must carry the key; otherwise its absence at the target would prove
        // nothing about the redirect.
        EXPECT_EQ(start.header("x-api-key"), "k-123");
        const auto seen = c.target->requests("/target").at(0);
        EXPECT_EQ(seen.header("x-api-key"), c.keepsSecrets ? "k-123" : "");
        EXPECT_EQ(seen.header("authorization"), c.keepsSecrets ? "Bearer t-456" : "");
        EXPECT_EQ(seen.header("cookie"), c.keepsSecrets ? "session=s-789" : "");
        // Accept describes the wanted answer and holds no credential, so the request's own value
        // survives even a change of origin.
        EXPECT_EQ(seen.header("accept"), "application/json");
    }
}

TEST(Net, RedirectsChangeTheMethodAsBrowsersDo)
{
    FixtureServer server;
    server.route("/target", answer(200, "done"));
    struct Case {
        int status;
        const char* method;
        const char* expectedMethod;
        bool keepsBody;
    };
    // 303 turns both POST and PUT into GET, while 301 and 302 do so only for POST, so a PUT
    // answered with 302 stays a PUT with its body. 307 and 308 keep the method and the body.
    const Case cases[] = {
        {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "POST", "GET", false},
        {303, "PUT", "GET", false},  {307, "POST", "POST", true}, {308, "PUT", "PUT", true},
        {302, "PUT", "PUT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
        server.clearRequests();
        server.route("/start", answer(c.status, "", {{"Location", "/target"}}));
        Net::Request request(QUrl(server.url("/start")));
        request.method = c.method;
        request.body = "payload";
        request.setHeader("Content-Type", "text/plain");
        EXPECT_EQ(Net::data(request), "done");
        const auto seen = server.requests("/target").at(0);
        EXPECT_EQ(seen.method, c.expectedMethod);
        EXPECT_EQ(seen.body, c.keepsBody ? "payload" : "");
        // Content-Type describes the body, so it has to go when the body goes; a GET without a
        // body must not announce one.
        EXPECT_EQ(seen.header("content-type"), c.keepsBody ? "text/plain" : "");
    }
}

TEST(Net, EndlessRedirectsStop)
{
    FixtureServer server;
    server.route("/loop", answer(302, "", {{"Location", "/loop"}}));
    Net::Session session = Net::session();
    // The limit is set on a copy handed to this one call, so the process-wide session stays as it
    // was.
    session.maxRedirects = 3;
    try {
        Net::data(QUrl(server.url("/loop")), session);
        FAIL() << "no error";
    } catch (const NetError& e) {
        EXPECT_EQ(e.kind(), NetError::Kind::transport);
    }
    // The limit counts redirects followed, not requests sent: the first request plus three
    // follow-ups makes four.
    EXPECT_EQ(server.requests("/loop").size(), 4u);
}

TEST(Net, LoopbackOnlyRefusesOtherHostsWithoutTraffic)
{
    // An ASSERT, because without this mode the loop below would try to contact real hosts.
    ASSERT_TRUE(Net::loopbackOnly());
    FixtureServer server;
    server.route("/away", answer(302, "", {{"Location", "http://10.255.255.1/x"}}));
    const QUrl cases[] = {
        QUrl(QStringLiteral("http://10.255.255.1/")),
        QUrl(QStringLiteral("https://example.com/v1/forecast")),
        QUrl(QStringLiteral("http://127.0.0.1@10.255.255.1/")),
        QUrl(QStringLiteral("http://localhost.example.com/")),
        QUrl(QStringLiteral("http://127.0.0.1.example.com/")),
        QUrl(QStringLiteral("http://[2001:db8::1]/")),
        QUrl(QStringLiteral("http://[::ffff:10.255.255.1]/")),
        QUrl(server.url("/away")),
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url.toString().toStdString());
        const auto begun = std::chrono::steady_clock::now();
        const Outcome out = fetch(url);
        // A refusal needs no connection and so comes at once, while an attempt to reach a silent
        // address could use up the session's time limits of 12 s and more.
        EXPECT_LT(std::chrono::steady_clock::now() - begun, 2s);
        ASSERT_TRUE(out.netError) << out.message().toStdString();
        EXPECT_EQ(out.netError->kind(), NetError::Kind::refused);
        // Scheme and header errors are refusals too, so the text is checked to make sure the host
        // was the reason.
        EXPECT_TRUE(out.message().contains(QStringLiteral("only loopback hosts")))
            << out.message().toStdString();
    }
}

TEST(Net, LoopbackHostsAreReached)
{
    FixtureServer server;
    server.route("/ok", answer(200, "here"));
    // Loopback is recognised in upper case and in the short form 127.1, which stands for
    // 127.0.0.1.
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                QStringLiteral("LOCALHOST"), QStringLiteral("127.1")}) {
        SCOPED_TRACE(host.toStdString());
        const Outcome out = fetch(onHost(server, host, QStringLiteral("/ok")));
        EXPECT_EQ(out.body, QByteArray("here")) << out.message().toStdString();
    }
}

namespace {

// A listener that takes one connection at a time, reads the request and hangs up without an
// answer: abruptly (a reset) or politely (nothing sent).
class HangingUpServer {
public:
    // The zeroed port in the address lets the kernel choose a free one, and getsockname() then
    // reports which. If any step fails, the port stays 0 and no thread starts, which is why the
    // destructor tests joinable().
    explicit HangingUpServer(bool reset) : m_reset(reset)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 4) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started last, since the thread reads m_socket and m_reset at once and both must be set
        // by then.
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: shutdown() wakes the blocked accept(), join() waits until the thread is
    // done with the descriptor, and only then is it closed. Closing first could let the number be
    // reused while serve() still holds it.
    ~HangingUpServer()
    {
        ::shutdown(m_socket, SHUT_RDWR); // ends the accept
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_socket);
    }
    int port() const { return m_port; }

private:
    void serve()
    {
        for (;;) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            // This is the normal way out, taken once the destructor has shut the listening socket
            // down.
            if (client < 0)
                return;
            // The request has to be read before hanging up: closing a TCP socket with unread data
            // makes the kernel send a reset, and the polite variant would then look like the
            // abrupt one.
            char request[4096];
            (void)::recv(client, request, sizeof request, 0);
            if (m_reset) {
                // Lingering switched on with a timeout of zero makes close() drop the connection
                // with a reset in place of the normal closing exchange.
                const linger abrupt{1, 0};
                ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
            }
            ::close(client);
        }
    }

    bool m_reset;
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace

// Each kind of failure a user meets reads as one sentence of ours, never libcurl's text.
TEST(Net, TransportFailuresAreNetErrorsInOurWords)
{
    // A server is started only to obtain a port and is gone at the end of the block, so nothing
    // listens there when the first case connects.
    int closedPort = 0;
    {
        FixtureServer gone;
        closedPort = gone.port();
    }
    FixtureServer server;
    FixtureServer::Response cut = answer(200, std::string(4000, 'x'));
    cut.truncate = true;
    server.route("/cut", cut);
    server.route("/loop", answer(302, {}, {{"Location", "/loop"}}));
    const HangingUpServer resetting(true), silent(false);
    // The scheme can be changed so that the "no TLS" case speaks https to a server that answers in
    // plain HTTP, which makes the handshake fail.
    const auto local = [](int port, const char* scheme = "http") {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(QLatin1String(scheme)).arg(port));
    };

    struct Case {
        const char* name;
        QUrl url;
        const char* message;
    };
    const Case cases[] = {
        {"refused", local(closedPort), "The server refused the connection."},
        {"reset", local(resetting.port()), "The connection was reset."},
        {"no answer", local(silent.port()), "The server closed the connection without answering."},
        {"cut short", QUrl(server.url("/cut")),
         "The connection closed before the whole answer arrived."},
        {"no TLS", local(server.port(), "https"),
         "A secure connection to the server couldn't be made."},
        {"redirect loop", QUrl(server.url("/loop")), "The server redirected too many times."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = fetch(c.url);
        ASSERT_TRUE(out.netError) << out.message().toStdString();
        EXPECT_EQ(out.netError->kind(), NetError::Kind::transport);
        // The sentence replaces the library's wording, but the error still carries the library's
        // code for telling causes apart.
        EXPECT_NE(out.netError->curlCode(), 0);
        EXPECT_EQ(out.message(), QString::fromUtf8(c.message));
    }
    // A text without a closing full stop gets one, and a text that already ends in one is left
    // alone, as the second check shows.
    EXPECT_EQ(
        NetError(NetError::Kind::transport, 7, "Couldn't connect to server").errorDescription(),
        "Couldn't connect to server.");
    EXPECT_EQ(NetError(NetError::Kind::refused, 0, "Refused.").errorDescription(), "Refused.");
}

TEST(Net, IdleAndTotalTimeLimitsAreNetErrors)
{
    FixtureServer server;
    FixtureServer::Response idle = answer(200, "late");
    // Longer than both limits of either session, so an answer can't arrive before a limit ends the
    // transfer.
    idle.delay = 5000ms;
    server.route("/idle", idle);
    FixtureServer::Response slow = answer(200, std::string(400, 's'));
    // 400 bytes in pieces of 10 make 40 pieces and nearly 4 s of sending. The 100 ms gaps never
    // reach the idle limit of 1 s, so only the total limit of 1.5 s can end this one.
    slow.chunkSize = 10;
    slow.chunkPause = 100ms; // steady data, far beyond the total limit
    server.route("/slow", slow);

    Net::Session quick = Net::session();
    quick.idleTimeout = 1000ms;
    quick.totalTimeout = 1500ms;
    Net::Session patient = Net::session();
    patient.idleTimeout = 12s;
    patient.totalTimeout = 1500ms;

    struct Case {
        const char* name;
        // A reference, so both sessions must be declared before the table and outlive it.
        const Net::Session& session;
        const char* path;
        std::optional<std::chrono::milliseconds> requestTimeout;
    };
    const Case cases[] = {
        {"idle server", quick, "/idle", std::nullopt},
        {"idle server, the request's shorter limit", patient, "/idle", 1000ms},
        {"slow body", quick, "/slow", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Net::Request request(QUrl(server.url(QString::fromLatin1(c.path))));
        request.timeout = c.requestTimeout;
        const auto begun = std::chrono::steady_clock::now();
        try {
            Net::data(request, c.session);
            FAIL() << "no error";
        } catch (const NetError& e) {
            EXPECT_TRUE(e.isTimeout()) << e.what();
        } catch (const ServiceError& e) {
            FAIL() << "service error " << e.what();
        }
        // Below the slow body's 4 s and the idle route's 5 s, so an error raised only after the
        // server had finished would not pass.
        EXPECT_LT(std::chrono::steady_clock::now() - begun, 3s);
    }
}

TEST(Net, ARequestsOwnLimitReplacesTheSessions)
{
    FixtureServer server;
    FixtureServer::Response late = answer(200, "late");
    late.delay = 1200ms;
    server.route("/late", late);

    // Both of the session's limits are shorter than the server's silence.
    Net::Session quick = Net::session();
    // The server stays silent for 1200 ms, so a request that replaced only one of these limits
    // would still be cut off by the other at 1000 or 1100 ms.
    quick.idleTimeout = 1000ms;
    quick.totalTimeout = 1100ms;
    Net::Request request(QUrl(server.url("/late")));
    request.timeout = 4000ms;
    EXPECT_EQ(Net::data(request, quick), "late");
}

TEST(Net, SessionDefaults)
{
    // Checks a newly built session and the process-wide one separately, so a test that replaced
    // the latter and didn't restore it would show up here.
    const Net::Session defaults;
    EXPECT_EQ(defaults.idleTimeout, 12s);
    EXPECT_EQ(defaults.totalTimeout, 20s);
    EXPECT_EQ(Net::session().idleTimeout, 12s);
    EXPECT_EQ(Net::session().totalTimeout, 20s);

    FixtureServer server;
    server.route("/d", answer(200, "ok"));
    Net::data(QUrl(server.url("/d")));
    const auto seen = server.requests("/d");
    ASSERT_EQ(seen.size(), 1u);
    // Read from what the server received rather than from the session's fields, so the defaults
    // are known to go out on the wire.
    EXPECT_EQ(seen[0].header("accept"), "application/json, text/xml, */*");
    EXPECT_EQ(seen[0].header("user-agent"),
              "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/126.0 Safari/537.36");
}

TEST(Net, BodiesAboveTheCapAreRefused)
{
    FixtureServer server;
    struct Case {
        qint64 cap;
        std::size_t size;
        bool chunked;
        const char* error; // null: the body arrives
    };
    // The cap is inclusive: 1024 bytes pass and 1025 don't. In pieces of 512 bytes the cap is
    // reached at the second and passed at the third, with 1536. The last row shows the unit in the
    // message changing from bytes to MiB.
    const Case cases[] = {
        {1024, 1024, false, nullptr},
        {1024, 1025, false, "The server's response is larger than 1024 bytes."},
        {1024, 1024, true, nullptr},
        {1024, 4096, true, "The server's response is larger than 1024 bytes."},
        {1024 * 1024, 1024 * 1024 + 1, false, "The server's response is larger than 1 MiB."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " in pieces" : ""));
        FixtureServer::Response r = answer(200, std::string(c.size, 'b'));
        if (c.chunked)
            r.chunkSize = 512;
        server.route("/big", r);
        Net::Session session = Net::session();
        session.maxBodyBytes = c.cap;
        try {
            const QByteArray body = Net::data(QUrl(server.url("/big")), session);
            // Reached only when a body arrived, so it fails the rows that expected an error; the
            // check in the catch block does the reverse.
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(body.size(), qsizetype(c.size));
        } catch (const ServiceError& e) {
            ASSERT_NE(c.error, nullptr);
            EXPECT_EQ(e.errorCase(), ServiceError::Case::message);
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

namespace {

// The checksum that a gzip stream ends with, worked out a byte at a time through a table. Empty
// input gives 0, since the starting value and the final inversion cancel out.
quint32 crc32Of(const QByteArray& bytes)
{
    // Built on the first call and kept. Entry n is n after eight shift steps, with the constant
    // mixed in whenever a 1 bit falls out: 128 moves down to 1 in seven steps, and the eighth
    // gives 0xEDB88320.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// `bytes` in the gzip form a server sends with "Content-Encoding: gzip".
std::string gzipped(const QByteArray& bytes)
{
    // qCompress gives a length, then a zlib stream: a two-byte head, the deflate data and a
    // four-byte check, of which gzip keeps the deflate data.
    const QByteArray zlib = qCompress(bytes, 9);
    // The explicit length is needed because the ten-byte head contains zero bytes; without it the
    // string would end after the third.
    std::string out("\x1f\x8b\x08\0\0\0\0\0\x02\x03", 10);
    // Skips 4 bytes of length and 2 of zlib head, then leaves off the 4-byte check at the end: 6 +
    // 4 = 10 bytes fewer than qCompress returned.
    out.append(zlib.constData() + 6, std::size_t(zlib.size() - 10));
    // Least significant byte first, as gzip requires: a length of 1 MiB, 0x00100000, goes out as
    // 00 00 10 00.
    const auto appendLE = [&out](quint32 value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((value >> (8 * i)) & 0xFF));
    };
    appendLE(crc32Of(bytes));
    // gzip stores the decoded length in 32 bits, so the cast would wrap only from 4 GiB on, far
    // above the sizes used here.
    appendLE(quint32(bytes.size()));
    return out;
}

} // namespace

// The cap is on the body as it comes out of its encoding: a small compressed answer that
// expands past it is broken off as soon as it does.
TEST(Net, CompressedBodiesAreCappedAtTheirDecodedSize)
{
    FixtureServer server;
    const qint64 cap = 1024 * 1024;
    struct Case {
        const char* label;
        qsizetype decoded;
        const char* error; // null: the decoded body arrives
    };
    const Case cases[] = {
        {"within the cap", cap, nullptr},
        {"just past it", cap + 1, "The server's response is larger than 1 MiB."},
        {"many times over", 64 * cap, "The server's response is larger than 1 MiB."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // One repeated character compresses extremely well: even the 64 MiB row travels as far
        // less than 1 MiB, so a cap on the received bytes would never trigger.
        const QByteArray plain(c.decoded, '0');
        FixtureServer::Response r = answer(200, gzipped(plain), {{"Content-Encoding", "gzip"}});
        server.route("/bomb", r);
        Net::Session session = Net::session();
        session.maxBodyBytes = cap;
        try {
            const QByteArray body = Net::data(QUrl(server.url("/bomb")), session);
            EXPECT_EQ(c.error, nullptr);
            // Compares the content and not just the size, so the encoding has to be fully undone
            // before the body is returned.
            EXPECT_EQ(body, plain);
        } catch (const ServiceError& e) {
            ASSERT_NE(c.error, nullptr);
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(Net, CookiesLastForTheProcess)
{
    FixtureServer server;
    // Path=/ makes the cookie apply to /check as well. It stays in the process after this test,
    // hence a name that other tests won't run into.
    server.route("/login", answer(200, "in", {{"Set-Cookie", "nettestcookie=c1; Path=/"}}));
    server.route("/check", answer(200, "ok"));
    Net::data(QUrl(server.url("/login")));
    Net::data(QUrl(server.url("/check")));
    // Searches within the header, because cookies left by other tests for the same host may be
    // sent along with this one.
    EXPECT_NE(server.requests("/check").at(0).header("cookie").find("nettestcookie=c1"),
              std::string::npos);
}

TEST(Net, DataAllReturnsEachResultInOrder)
{
    FixtureServer server;
    server.route("/a", answer(200, "alpha"));
    server.route("/b", answer(200, "beta"));
    const std::vector<Net::Request> requests = {
        QUrl(server.url("/a")), QUrl(server.url("/missing")),
        QUrl(server.url("/b")), QUrl(QStringLiteral("file:///etc/hostname")),
        QUrl(server.url("/a")),
    };
    // A failed request doesn't throw here or stop the others: it keeps its place in the list, and
    // its error is thrown when value() is called, with the type a single fetch would have used.
    const auto results = Net::dataAll(requests);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].value(), "alpha");
    EXPECT_EQ(results[1].errorMessage(), QStringLiteral("Server returned 404."));
    EXPECT_THROW(results[1].value(), ServiceError);
    EXPECT_EQ(results[2].value(), "beta");
    EXPECT_THROW(results[3].value(), NetError);
    EXPECT_EQ(results[4].value(), "alpha");
    // Identical requests are two requests: nothing here coalesces them.
    EXPECT_EQ(server.requests("/a").size(), 2u);
    // An empty list is valid and gives an empty result.
    EXPECT_TRUE(Net::dataAll({}).empty());
}

TEST(Net, DataAllRunsItsRequestsAtTheSameTime)
{
    FixtureServer server;
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    // Each answer waits until both requests are in: one after the other, they never would be.
    server.route("/together", FixtureServer::Handler([&](const FixtureServer::Request&) {
                     // The wait releases the lock, which lets the second handler in to raise the
                     // count to 2 and wake the first. Run one after the other, the first would
                     // give up after 3 s and answer "alone", so the test fails instead of hanging.
                     std::unique_lock lock(mutex);
                     ++count;
                     arrived.notify_all();
                     const bool both = arrived.wait_for(lock, 3s, [&] { return count >= 2; });
                     return answer(200, both ? "together" : "alone");
                 }));
    const auto results =
        Net::dataAll({QUrl(server.url("/together")), QUrl(server.url("/together"))});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].value(), "together");
    EXPECT_EQ(results[1].value(), "together");
}

TEST(Net, ManyThreadsFetchAtOnce)
{
    FixtureServer server;
    // Echoes the path, so an answer delivered to the wrong thread or request shows up as a wrong
    // body.
    server.fallback([](const FixtureServer::Request& r) { return answer(200, r.path); });
    // Declared after the server so that it is destroyed first: its destructor waits for the
    // running tasks, which hold a reference to the server.
    QThreadPool pool;
    pool.setMaxThreadCount(4); // the fixture server listens with a backlog of 5
    QList<QFuture<bool>> futures;
    for (int i = 0; i < 32; ++i) {
        futures.append(QtConcurrent::run(&pool, [&server, i] {
            const QString path = QStringLiteral("/p/%1").arg(i);
            bool ok = Net::data(QUrl(server.url(path))) == path.toUtf8();
            const auto both =
                Net::dataAll({QUrl(server.url(path + "/a")), QUrl(server.url(path + "/b"))});
            ok = ok && both[0].value() == (path + "/a").toUtf8() &&
                 both[1].value() == (path + "/b").toUtf8();
            return ok;
        }));
    }
    for (auto& f : futures)
        EXPECT_TRUE(f.result());
    // 32 tasks with one single fetch and one pair each: 32 × 3 = 96, so nothing was dropped,
    // repeated or merged.
    EXPECT_EQ(server.requests().size(), 96u);
}

TEST(Net, ReplacedSessionAppliesToLaterFetches)
{
    FixtureServer server;
    server.route("/s", answer(200, "ok"));
    Net::Session session = Net::session();
    session.userAgent = "TestAgent/2";
    // Replaces the whole list and doesn't add to it, so Accept has to be named again here.
    session.headers = {{"Accept", "text/plain"}, {"X-Session", "yes"}};
    {
        // The inner block decides when the old session returns: the first fetch runs inside it,
        // the second after the destructor.
        ScopedSession scoped(session);
        Net::data(QUrl(server.url("/s")));
    }
    Net::data(QUrl(server.url("/s")));
    const auto seen = server.requests("/s");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].header("user-agent"), "TestAgent/2");
    EXPECT_EQ(seen[0].header("x-session"), "yes");
    EXPECT_EQ(seen[0].header("accept"), "text/plain");
    EXPECT_NE(seen[1].header("user-agent"), "TestAgent/2");
    EXPECT_EQ(seen[1].header("x-session"), "");
}

// Quitting must not wait for a server that has not answered yet: both the plain and the
// sequenced multi fetch give up on the stop flag, well before the server would answer.
TEST(Net, MultiFetchesEndWhenTheAppQuits)
{
    FixtureServer server;
    server.route("/idle", answer(200, "late"));
    // The server would stay silent for the whole test, so only the stop flag or a time limit can
    // end the fetch.
    server.hold("/idle"); // answered only once the server stops
    const QUrl url(server.url("/idle"));

    struct Case {
        const char* name;
        std::function<QString()> run; // the error message the fetch ended in
    };
    const Case cases[] = {
        {"dataAll",
         [&] {
             const auto results =
                 Net::dataAll({Net::Request(url), Net::Request(url)}, Net::session());
             // Looks at the second of the two results, so the stop has to reach more than the
             // first transfer.
             return results.at(1).errorMessage();
         }},
        {"runSequences",
         [&] {
             QString message;
             // The callback writes to a local by reference, which works because runSequences()
             // returns only after the sequence has ended.
             Net::runSequences({Net::once(
                 Net::Request(url), [&](const Net::Result& r) { message = r.errorMessage(); })});
             return message;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is still raised from the previous pass and would stop the next fetch before it
        // reached the server.
        ShutdownFlag::resetForTesting();
        // Without this, waitForRequests() could be satisfied by the previous pass's requests, and
        // the stop might come before the new transfer had begun.
        server.clearRequests();
        const auto started = std::chrono::steady_clock::now();
        QFuture<QString> done = QtConcurrent::run(c.run);
        ASSERT_TRUE(server.waitForRequests("/idle", 1)); // the transfers are under way
        ShutdownFlag::requestStop();
        done.waitForFinished();
        // Well under the 12 s idle limit, so a timeout can't be mistaken for the stop.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
        EXPECT_EQ(done.result(), "The request was stopped.");
    }
    // The flag belongs to the process; left raised, it would stop the fetches of later tests.
    ShutdownFlag::resetForTesting();
}

namespace {

// Replaces the process-wide body budget for one test and puts the previous one back.
class ScopedBudget {
public:
    // Like ScopedSession, it saves before replacing; the budget must not change hands while
    // another thread still has a transfer running.
    explicit ScopedBudget(const Net::BodyBudget& budget) : m_saved(Net::bodyBudget())
    {
        Net::setBodyBudget(budget);
    }
    ~ScopedBudget() { Net::setBodyBudget(m_saved); }

private:
    Net::BodyBudget m_saved;
};

} // namespace

// The bodies of all running transfers share one budget: a compressed answer that unpacks to
// the cap on every host costs the budget, not the cap a dozen times over. An answer within its
// own share always arrives, and once the transfers end the budget is whole again.
TEST(Net, BodiesInFlightShareOneBudget)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // 4 MiB for all transfers together, and 256 KiB that each one can count on whatever the others
    // hold.
    const ScopedBudget budget({4 * mebibyte, 256 * 1024});
    FixtureServer server;
    // Three mebibytes arrive at once; the end of the gzip stream waits, so the body is held.
    const std::string holding = gzipped(QByteArray(3 * mebibyte, 'h'));
    FixtureServer::Response held = answer(200, holding, {{"Content-Encoding", "gzip"}});
    // The last 8 bytes are gzip's checksum and length. Everything before them unpacks to the full
    // 3 MiB, while the stream stays unfinished for the 1.5 s pause, so the bytes remain charged to
    // the budget.
    held.chunkSize = holding.size() - 8;
    held.chunkPause = 1500ms;
    server.route("/held", held);
    server.route("/two", answer(200, gzipped(QByteArray(2 * mebibyte, 't')),
                                {{"Content-Encoding", "gzip"}}));
    const QByteArray small(200 * 1024, 's');
    server.route("/small", answer(200, small.toStdString()));
    server.route("/five", answer(200, gzipped(QByteArray(5 * mebibyte, 'f')),
                                 {{"Content-Encoding", "gzip"}}));

    // The launch policy forces a separate thread; a deferred call would start only at get(), and
    // nothing would be held in the meantime.
    std::future<Outcome> holder =
        std::async(std::launch::async, [&] { return fetch(QUrl(server.url("/held"))); });
    // Waits for the budget to show the 3 MiB, not for a fixed time, so the next fetches are sure
    // to meet a budget that is mostly used up.
    ASSERT_TRUE(Waiting::spinUntil([] { return Net::bodyBytesHeld() >= 3 * mebibyte; }));
    // With 3 MiB held, the 2 MiB body would bring the total to 5 MiB and is refused. The 200 KiB
    // one fits its own 256 KiB share and must arrive even while the other is taking what remains.
    const std::vector<Net::Result> beside =
        Net::dataAll({QUrl(server.url("/two")), QUrl(server.url("/small"))});
    EXPECT_EQ(beside[0].errorMessage(),
              "The server's response is too large to load while other downloads are running.");
    ASSERT_TRUE(beside[1].ok()) << beside[1].errorMessage().toStdString();
    EXPECT_EQ(beside[1].body, small);

    const Outcome first = holder.get();
    ASSERT_TRUE(first.body) << first.message().toStdString();
    EXPECT_EQ(first.body->size(), 3 * mebibyte);
    // The budget covers transfers, not results: it is back to zero although `first` still holds
    // its 3 MiB.
    EXPECT_EQ(Net::bodyBytesHeld(), 0);

    // Alone, a body may take the whole budget, and no more.
    EXPECT_EQ(fetch(QUrl(server.url("/two"))).body, QByteArray(2 * mebibyte, 't'));
    // The same limit gives a different message when nothing else is running: waiting for other
    // downloads wouldn't help a 5 MiB body, so the text names the 4 MiB limit.
    EXPECT_EQ(fetch(QUrl(server.url("/five"))).message(),
              "The server's response is larger than 4 MiB.");
    // Checked again after a refused body, since the failing path has to give back what it had
    // taken just as the successful one does.
    EXPECT_EQ(Net::bodyBytesHeld(), 0);
}

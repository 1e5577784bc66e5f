#pragma once

#include "services/NetError.h"
#include "services/ServiceError.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The one HTTP client of the application, on libcurl. Every operation blocks the calling
// thread until the transfer ends and throws on failure, so it belongs on a worker thread:
//   - a status outside 200 to 299 throws ServiceError::badStatus (the body is dropped);
//   - a body larger than the session's cap throws ServiceError::message, and so does one that
//     would take the bodies of all running transfers together past the process's budget;
//   - transport failures, time-outs and refused requests throw NetError.
// Only http and https are spoken. Redirects (301, 302, 303, 307, 308) are followed by Net
// itself, only to http and https; when one leads to another origin (scheme, host or port),
// the request's own headers are dropped except a few that carry no credentials (Accept,
// Accept-Language, Content-Language, Content-Type, Referer, User-Agent), so an API key or a
// token never reaches a host it was not meant for. With VANTOBEL_LOOPBACK_ONLY=1 in the
// environment, any host that is not loopback (127.0.0.0/8, ::1, "localhost") is refused
// before a connection is made, on every hop.
// Safe to call from any number of threads at once; cookies, name lookups and TLS sessions
// live in memory for the life of the process.
class Net {
public:
    using Header = std::pair<QByteArray, QByteArray>;

    // The fixed configuration of a family of requests. The process-wide one is session();
    // a service with limits of its own passes its own value.
    struct Session {
        // A desktop browser's, as some providers answer other agents differently.
        QByteArray userAgent = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, "
                               "like Gecko) Chrome/126.0 Safari/537.36";
        // Sent with every request unless the request sets a header of the same name.
        std::vector<Header> headers{{"Accept", "application/json, text/xml, */*"}};
        // Longest wait for the next piece of data (whole seconds: libcurl's low-speed limit),
        // also the limit for making the connection.
        std::chrono::milliseconds idleTimeout{12'000};
        // Longest time for the whole transfer, redirects included.
        std::chrono::milliseconds totalTimeout{20'000};
        qint64 maxBodyBytes = 32 * 1024 * 1024;
        int maxRedirects = 16;
    };

    struct Request {
        Request() = default;
        Request(const QUrl& address) : url(address) {} // implicit: a bare URL is a plain GET

        QUrl url;
        QByteArray method = "GET";
        std::vector<Header> headers; // replace the session's headers of the same name
        QByteArray body;
        // The request's own idle limit, in place of the session's; the whole transfer may
        // then take at least as long.
        std::optional<std::chrono::milliseconds> timeout;

        // Sets a header, replacing any of the same name (names compare case-insensitively).
        void setHeader(const QByteArray& name, const QByteArray& value);
        QByteArray header(const QByteArray& name) const;
    };

    // The decoded body bytes that all running transfers of the process, on every thread, may
    // hold together: a board fetches a dozen feeds, pictures and forecasts at once, and a cap
    // per transfer alone lets a compressed answer that unpacks to its cap on every host cost
    // that cap a dozen times over. The first ownBytes of each body are always granted, so
    // answers of ordinary size never fail because a large one is running beside them; a body
    // that would grow past its own share while the others hold the rest fails. A body handed
    // to its caller no longer counts.
    struct BodyBudget {
        qint64 totalBytes = 48 * 1024 * 1024;
        qint64 ownBytes = 1024 * 1024;
    };

    // The outcome of one request of dataAll: the body, or the error the single fetch would
    // have thrown.
    struct Result {
        QByteArray body;
        std::exception_ptr error;
        long status = 0; // of the final answer, on success (200 to 299)

        bool ok() const { return !error; }
        // The body, or rethrows the error.
        const QByteArray& value() const;
        // The error's user-readable message; empty on success.
        QString errorMessage() const;
        // The server could not be reached or stopped answering (a NetError other than a
        // request Net refused to send).
        bool isConnectionFailure() const;
    };

    // One request of a sequence, through this session (the process-wide one when null; a
    // session given here must outlive the run).
    struct Step {
        Request request;
        const Session* session = nullptr;
    };
    // A line of requests, each sent once the one before it has ended: called with the
    // outcome of its last request (null before the first), it returns its next request, or
    // nothing when it is done. Whatever it throws ends the whole run (see runSequences).
    using Sequence = std::function<std::optional<Step>(const Result* previous)>;

    Net() = delete;

    // The process-wide session. Tests replace it with short time-outs; a transfer already
    // running keeps the session it started with.
    static Session session();
    static void setSession(const Session& session);

    // The process-wide budget of body bytes in flight. Tests make it small; transfers already
    // running count against the new one as they go.
    static BodyBudget bodyBudget();
    static void setBodyBudget(const BodyBudget& budget);
    // The bytes the bodies of the running transfers hold now, room reserved ahead included.
    static qint64 bodyBytesHeld();

    // GET of a URL through the process-wide session.
    static QByteArray data(const QUrl& url);
    static QByteArray data(const Request& request);
    static QByteArray data(const Request& request, const Session& session);

    // Runs the requests at the same time on this thread and returns their results in the
    // order given, once all of them have ended. A failing request never stops the others.
    static std::vector<Result> dataAll(const std::vector<Request>& requests);
    static std::vector<Result> dataAll(const std::vector<Request>& requests,
                                       const Session& session);

    // Runs the sequences at the same time on this thread, each one request after the other,
    // so a slow line holds back no other; together they keep to the limit of connections
    // per host. Returns once every sequence is done. When a sequence throws, every request
    // still running is cancelled at once and the exception leaves runSequences.
    static void runSequences(const std::vector<Sequence>& sequences);
    // A sequence of one request whose outcome goes to `done` (which may throw).
    static Sequence once(Request request, std::function<void(const Result&)> done,
                         const Session* session = nullptr);

    // An Open-Meteo JSON document through OpenMeteoCache::shared(), decoded as T; defined in
    // services/OpenMeteoCache.h, which callers include.
    template <class T> static T openMeteoJSON(const QUrl& url, std::chrono::duration<double> ttl);

    // Whether the environment limits Net to loopback hosts.
    static bool loopbackOnly();

    // Notes whether the requests made on this thread while it lives reached a server: a
    // failure after an answer is the server's, not the network's. Logs nest; a request is
    // noted in every open one.
    class ContactLog {
    public:
        ContactLog();
        ~ContactLog();
        ContactLog(const ContactLog&) = delete;
        ContactLog& operator=(const ContactLog&) = delete;

        // Some server sent an answer (a status line), whatever became of it.
        bool answered() const { return m_answered; }
        // Some request ended without any answer: no connection, or none in time.
        bool unanswered() const { return m_unanswered; }

        // Notes the end of one request's hop on this thread.
        static void note(bool answered, bool failed);

    private:
        ContactLog* m_outer;
        bool m_answered = false;
        bool m_unanswered = false;
    };
};

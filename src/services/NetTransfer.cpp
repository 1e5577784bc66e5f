#include "services/Net.h"

#include "platform/ShutdownFlag.h"
#include "services/CurlLibrary.h"
#include "services/NetFailure.h"
#include "services/NetPolicy.h"
#include "services/NetRequestOptions.h"

#include <curl/curl.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

using namespace NetPolicy;

// The transfer engine behind Net: libcurl's shared state, one multi handle per thread, and
// each request's hops through its redirects.

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// libcurl's process-wide state: initialised once, kept for the life of the process. The share
// handle gives every transfer one in-memory cookie jar, name-lookup cache and TLS session
// cache.
struct CurlGlobal {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<CurlGlobal*>(user)->locks[std::size_t(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<CurlGlobal*>(user)->locks[std::size_t(data)].unlock();
    }
};

CurlGlobal& curlGlobal()
{
    static CurlGlobal* global = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto* g = new CurlGlobal;
        g->share = curl_share_init();
        curl_share_setopt(g->share, CURLSHOPT_LOCKFUNC, &CurlGlobal::lock);
        curl_share_setopt(g->share, CURLSHOPT_UNLOCKFUNC, &CurlGlobal::unlock);
        curl_share_setopt(g->share, CURLSHOPT_USERDATA, g);
        curl_share_setopt(g->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(g->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(g->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        return g;
    }();
    return *global;
}

// Each thread keeps one multi handle, and with it a pool of open connections for the next
// call on that thread.
struct ThreadMulti {
    CURLM* multi = curl_multi_init();
    // Like a browser, at most six connections to one host: a burst of requests to one
    // server (a batch of stock symbols) waits for a free connection instead of overflowing
    // a small server's accept queue and stalling on a SYN retry.
    ThreadMulti() { curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L); }
    ~ThreadMulti() { curl_multi_cleanup(multi); }
};

CURLM* threadMulti()
{
    thread_local ThreadMulti local;
    return local.multi;
}

struct Origin {
    QByteArray scheme, host, port;
    bool operator==(const Origin&) const = default;
};

QByteArray urlPart(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text)
        return {};
    QByteArray out(text);
    curl_free(text);
    return out;
}

// The bytes that the bodies of all running transfers hold, against Net::BodyBudget.
struct BodyBytes {
    std::atomic<qint64> held{0};
    std::atomic<qint64> totalBytes{Net::BodyBudget{}.totalBytes};
    std::atomic<qint64> ownBytes{Net::BodyBudget{}.ownBytes};

    // Grants `more` bytes to a body that holds `own` already: within its own share always,
    // beyond it only while all bodies together stay within the total.
    bool take(qint64 own, qint64 more)
    {
        if (own + more <= ownBytes.load(std::memory_order_relaxed)) {
            held.fetch_add(more, std::memory_order_relaxed);
            return true;
        }
        const qint64 total = totalBytes.load(std::memory_order_relaxed);
        qint64 current = held.load(std::memory_order_relaxed);
        do {
            if (current + more > total)
                return false;
        } while (!held.compare_exchange_weak(current, current + more, std::memory_order_relaxed));
        return true;
    }
    void give(qint64 bytes) { held.fetch_sub(bytes, std::memory_order_relaxed); }
};

BodyBytes& bodyBytes()
{
    static BodyBytes bytes;
    return bytes;
}

QString byteCount(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return QString::number(bytes / mebibyte) + QStringLiteral(" MiB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

// One request of a dataAll call, hop by hop through its redirects.
struct Transfer {
    Transfer(const Net::Request& r, const Net::Session& s, bool loopback)
        : request(r), session(s), loopbackOnly(loopback), url(r.url.toEncoded()),
          totalLimit(totalLimitOf(r, s)), deadline(Clock::now() + totalLimit)
    {
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    ~Transfer()
    {
        dropBody();
        if (easy && multi)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (parsedUrl)
            curl_url_cleanup(parsedUrl);
        if (headerList)
            curl_slist_free_all(headerList);
    }

    Net::Request request; // as it stands for the current hop
    const Net::Session& session;
    bool loopbackOnly;
    QByteArray url; // of the current hop
    milliseconds totalLimit;
    Clock::time_point deadline;
    int redirects = 0;
    Origin origin;

    CURL* easy = nullptr;
    CURLM* multi = nullptr; // set while the handle is in a multi handle
    CURLU* parsedUrl = nullptr;
    curl_slist* headerList = nullptr;

    QByteArray body;
    qint64 bodyHeld = 0; // of the body budget: the body's reserved size
    bool bodyTooLarge = false;
    bool bodyOverBudget = false;
    bool othersHeldBudget = false; // when the budget refused more: other bodies held part of it
    long headerStatus = 0;         // of the status line most recently received
    long unexpectedInfo = 0;       // a 1xx status taken as the final answer
    bool refusedAddress = false;

    Net::Result result;
    bool finished = false;

    template <class E> void fail(E error)
    {
        dropBody();
        result.error = std::make_exception_ptr(std::move(error));
        finished = true;
    }
    void succeed()
    {
        // The room reserved ahead of the data is given back before the body leaves.
        if (body.capacity() - body.size() > 64 * 1024)
            body.squeeze();
        result.body = std::move(body);
        body = QByteArray();
        bodyBytes().give(bodyHeld);
        bodyHeld = 0;
        finished = true;
    }
    void dropBody()
    {
        body = QByteArray();
        bodyBytes().give(bodyHeld);
        bodyHeld = 0;
    }

    QString loopbackRefusal(const QByteArray& host) const
    {
        return QStringLiteral("Refused to connect to %1: only loopback hosts may be reached "
                              "while VANTOBEL_LOOPBACK_ONLY is set.")
            .arg(QString::fromUtf8(host));
    }

    // A request with a limit of its own (a provider known to be slow) waits that long for
    // data, and the whole transfer may take at least as long.
    static bool hasOwnLimit(const Net::Request& r) { return r.timeout && r.timeout->count() > 0; }
    static milliseconds totalLimitOf(const Net::Request& r, const Net::Session& s)
    {
        return hasOwnLimit(r) ? std::max(s.totalTimeout, *r.timeout) : s.totalTimeout;
    }
    milliseconds idleTimeout() const
    {
        return hasOwnLimit(request) ? *request.timeout : session.idleTimeout;
    }

    static size_t writeBody(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const auto length = size * count;
        const qint64 needed = qint64(t->body.size()) + qint64(length);
        if (needed > t->session.maxBodyBytes) {
            t->bodyTooLarge = true;
            return 0; // breaks the transfer off
        }
        if (needed > t->bodyHeld && !t->reserveBody(needed))
            return 0;
        t->body.append(data, qsizetype(length));
        return length;
    }

    // Makes room for `needed` bytes of body, by half again what it holds when the budget
    // allows, else exactly; false (the budget is spent) breaks the transfer off.
    bool reserveBody(qint64 needed)
    {
        BodyBytes& budget = bodyBytes();
        const qint64 ahead =
            std::min(std::max(needed, bodyHeld + bodyHeld / 2), session.maxBodyBytes);
        qint64 target = ahead;
        if (!budget.take(bodyHeld, target - bodyHeld)) {
            target = needed;
            if (!budget.take(bodyHeld, target - bodyHeld)) {
                bodyOverBudget = true;
                othersHeldBudget = budget.held.load(std::memory_order_relaxed) > bodyHeld;
                return false;
            }
        }
        body.reserve(qsizetype(target));
        bodyHeld = target;
        return true;
    }

    // libcurl reads past every 1xx status as an interim answer. 100, 102 and 103 are interim
    // by definition; any other 1xx here is the server's whole answer, and waiting for a
    // second one would only run into the time-out.
    static size_t readHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const auto length = size * count;
        QByteArray line(data, qsizetype(length));
        if (line.startsWith("HTTP/")) {
            auto parts = line.simplified().split(' ');
            t->headerStatus = parts.size() > 1 ? parts[1].toLong() : 0;
        } else if (line.trimmed().isEmpty() && t->headerStatus >= 100 && t->headerStatus < 200 &&
                   t->headerStatus != 100 && t->headerStatus != 102 && t->headerStatus != 103) {
            t->unexpectedInfo = t->headerStatus;
            return 0;
        }
        return length;
    }

    static curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address)
    {
        auto* t = static_cast<Transfer*>(user);
        if (t->loopbackOnly) {
            bool loopback = false;
            if (address->family == AF_INET)
                loopback =
                    isLoopbackIPv4(reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr);
            else if (address->family == AF_INET6)
                loopback = isLoopbackIPv6(
                    reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr);
            if (!loopback) {
                t->refusedAddress = true;
                return CURL_SOCKET_BAD;
            }
        }
        return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }

    // Checks the current hop and hands it to the multi handle; on a refusal the transfer
    // finishes with its error instead.
    void startHop(CURLM* into, bool afterRedirect)
    {
        const QString scheme = QUrl::fromEncoded(url).scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            fail(NetError(NetError::Kind::refused, CURLE_UNSUPPORTED_PROTOCOL,
                          scheme.isEmpty()
                              ? QStringLiteral("The address has no http or https scheme.")
                              : QStringLiteral("Refused to load a \"%1\" address: only http "
                                               "and https are supported.")
                                    .arg(scheme)));
            return;
        }
        if (!parsedUrl)
            parsedUrl = curl_url();
        if (curl_url_set(parsedUrl, CURLUPART_URL, url.constData(), 0) != CURLUE_OK) {
            fail(NetError(NetError::Kind::refused, CURLE_URL_MALFORMAT,
                          transferFailure(CURLE_URL_MALFORMAT, 0)));
            return;
        }
        Origin next{urlPart(parsedUrl, CURLUPART_SCHEME).toLower(),
                    urlPart(parsedUrl, CURLUPART_HOST).toLower(),
                    urlPart(parsedUrl, CURLUPART_PORT, CURLU_DEFAULT_PORT)};
        if (loopbackOnly && !isLoopbackHost(next.host)) {
            fail(NetError(NetError::Kind::refused, CURLE_COULDNT_CONNECT,
                          loopbackRefusal(next.host)));
            return;
        }
        if (afterRedirect && next != origin) {
            std::erase_if(request.headers,
                          [](const Net::Header& h) { return !survivesOriginChange(h.first); });
        }
        origin = next;

        if (std::optional<NetError> refusal = NetRequestOptions::refusal(request)) {
            fail(std::move(*refusal));
            return;
        }

        const auto remaining = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) {
            fail(NetError(NetError::Kind::timeout, CURLE_OPERATION_TIMEDOUT,
                          transferFailure(CURLE_OPERATION_TIMEDOUT, 0)));
            return;
        }

        // A fresh handle for every hop: cookies live in the share, connections in the multi
        // handle, and nothing of the previous hop's options can linger.
        if (easy)
            curl_easy_cleanup(easy);
        easy = curl_easy_init();
        if (headerList) {
            curl_slist_free_all(headerList);
            headerList = nullptr;
        }
        dropBody();
        bodyTooLarge = false;
        bodyOverBudget = false;
        othersHeldBudget = false;
        headerStatus = 0;
        unexpectedInfo = 0;
        refusedAddress = false;

        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_CURLU, parsedUrl);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SHARE, curlGlobal().share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::writeBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::readHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Transfer::openSocket);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(session.maxBodyBytes));
        if (loopbackOnly)
            curl_easy_setopt(easy, CURLOPT_PROXY, "");

        const auto idle = idleTimeout();
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(std::max<qint64>(1, idle.count())));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                         long(std::max<qint64>(1, (idle.count() + 999) / 1000)));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(remaining.count()));

        headerList = NetRequestOptions::apply(easy, request, session);

        curl_multi_add_handle(into, easy);
        multi = into;
    }

    // The hop has ended (its handle is already out of the multi handle).
    void finishHop(CURLcode code, CURLM* into)
    {
        // A request Net would not let out reached nobody, and tells nothing of the network.
        if (!refusedAddress)
            Net::ContactLog::note(headerStatus > 0, code != CURLE_OK);
        if (bodyOverBudget && othersHeldBudget) {
            fail(ServiceError::message(QStringLiteral("The server's response is too large to "
                                                      "load while other downloads are running.")));
            return;
        }
        if (bodyOverBudget || bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            // Alone, a body meets the smaller of the budget and the session's cap.
            const qint64 limit =
                bodyOverBudget ? std::min(bodyBytes().totalBytes.load(std::memory_order_relaxed),
                                          session.maxBodyBytes)
                               : session.maxBodyBytes;
            fail(ServiceError::message(
                QStringLiteral("The server's response is larger than %1.").arg(byteCount(limit))));
            return;
        }
        if (unexpectedInfo) {
            fail(ServiceError::badStatus(unexpectedInfo));
            return;
        }
        if (code != CURLE_OK) {
            if (refusedAddress) {
                fail(NetError(NetError::Kind::refused, code, loopbackRefusal(origin.host)));
                return;
            }
            long osError = 0;
            curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
            fail(NetError(code == CURLE_OPERATION_TIMEDOUT ? NetError::Kind::timeout
                                                           : NetError::Kind::transport,
                          code, transferFailure(code, osError)));
            return;
        }

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        const char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        const bool redirect =
            status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (redirect && location && *location) {
            if (++redirects > session.maxRedirects) {
                fail(NetError(NetError::Kind::transport, CURLE_TOO_MANY_REDIRECTS,
                              transferFailure(CURLE_TOO_MANY_REDIRECTS, 0)));
                return;
            }
            // As browsers do: 303 turns everything but HEAD into a GET, 301 and 302 turn a
            // POST into a GET; 307 and 308 repeat the request as it was.
            const bool toGet = (status == 303 && request.method != "HEAD") ||
                               ((status == 301 || status == 302) && request.method == "POST");
            if (toGet) {
                request.method = "GET";
                request.body.clear();
                std::erase_if(request.headers, [](const Net::Header& h) {
                    return sameName(h.first, "Content-Type") || sameName(h.first, "Content-Length");
                });
            }
            url = QByteArray(location);
            startHop(into, true);
            return;
        }
        if (status < 200 || status > 299) {
            fail(ServiceError::badStatus(status));
            return;
        }
        result.status = status;
        succeed();
    }
};

// Takes each transfer whose hop has ended out of the multi handle and lets it go on to its
// next hop; `done` gets every transfer that has ended for good.
template <typename Done> void collectEndedHops(CURLM* multi, Done&& done)
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
        curl_multi_remove_handle(multi, easy);
        transfer->multi = nullptr;
        transfer->finishHop(code, multi);
        if (transfer->finished)
            done(transfer);
    }
}

// Opens libcurl and its shared state for the calls below: empty once they are there, else the
// error every request of the call ends in.
std::exception_ptr openEngine()
{
    if (const QString missing = CurlLibrary::open(); !missing.isEmpty())
        return std::make_exception_ptr(NetError(NetError::Kind::transport, 0, missing));
    curlGlobal();
    return {};
}

} // namespace

Net::BodyBudget Net::bodyBudget()
{
    const BodyBytes& bytes = bodyBytes();
    return {bytes.totalBytes.load(), bytes.ownBytes.load()};
}

qint64 Net::bodyBytesHeld()
{
    return bodyBytes().held.load();
}

void Net::setBodyBudget(const BodyBudget& budget)
{
    BodyBytes& bytes = bodyBytes();
    bytes.totalBytes.store(budget.totalBytes);
    bytes.ownBytes.store(budget.ownBytes);
}

std::vector<Net::Result> Net::dataAll(const std::vector<Request>& requests, const Session& session)
{
    if (const std::exception_ptr missing = openEngine()) {
        std::vector<Result> failed(requests.size());
        for (Result& result : failed)
            result.error = missing;
        return failed;
    }
    CURLM* multi = threadMulti();
    const bool loopback = loopbackOnly();

    std::vector<std::unique_ptr<Transfer>> transfers;
    transfers.reserve(requests.size());
    std::size_t pending = 0;
    for (const auto& request : requests) {
        transfers.push_back(std::make_unique<Transfer>(request, session, loopback));
        transfers.back()->startHop(multi, false);
        if (!transfers.back()->finished)
            ++pending;
    }

    while (pending > 0) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc == CURLM_OK) {
            collectEndedHops(multi, [&](Transfer*) { --pending; });
            // Short waits, so that quitting is noticed within a moment.
            if (pending > 0)
                mc = curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
        if (ShutdownFlag::stopRequested()) {
            for (auto& t : transfers) {
                if (!t->finished)
                    t->fail(NetError(NetError::Kind::transport, 0,
                                     QStringLiteral("The request was stopped.")));
            }
            break;
        }
        if (mc != CURLM_OK) {
            const QString text = transferFailure(CURLE_FAILED_INIT, 0);
            for (auto& t : transfers) {
                if (!t->finished)
                    t->fail(NetError(NetError::Kind::transport, 0, text));
            }
            break;
        }
    }

    std::vector<Result> results;
    results.reserve(transfers.size());
    for (auto& t : transfers)
        results.push_back(std::move(t->result));
    return results; // the transfers' destructors take their handles out of the multi handle
}

void Net::runSequences(const std::vector<Sequence>& sequences)
{
    if (const std::exception_ptr missing = openEngine()) {
        Result failed;
        failed.error = missing;
        for (const Sequence& sequence : sequences)
            sequence(&failed);
        return;
    }
    CURLM* multi = threadMulti();
    const bool loopback = loopbackOnly();
    const Session shared = session();

    // The running transfer of each sequence; destroying one takes it out of the multi
    // handle, so an exception from a sequence cancels whatever still runs.
    std::vector<std::unique_ptr<Transfer>> running(sequences.size());
    std::size_t pending = 0;

    // Asks sequence i for its next request until one is under way or the sequence is done.
    auto advance = [&](std::size_t i, std::optional<Result> previous) {
        for (;;) {
            std::optional<Step> step = sequences[i](previous ? &*previous : nullptr);
            if (!step)
                return;
            auto transfer = std::make_unique<Transfer>(
                step->request, step->session ? *step->session : shared, loopback);
            transfer->startHop(multi, false);
            if (!transfer->finished) {
                running[i] = std::move(transfer);
                ++pending;
                return;
            }
            previous = std::move(transfer->result);
        }
    };
    for (std::size_t i = 0; i < sequences.size(); ++i)
        advance(i, std::nullopt);

    while (pending > 0) {
        int active = 0;
        CURLMcode mc = curl_multi_perform(multi, &active);
        if (mc == CURLM_OK) {
            collectEndedHops(multi, [&](Transfer* transfer) {
                --pending;
                const auto owner = std::find_if(running.begin(), running.end(),
                                                [&](const auto& t) { return t.get() == transfer; });
                const auto i = std::size_t(owner - running.begin());
                Result result = std::move(transfer->result);
                running[i].reset();
                advance(i, std::move(result));
            });
            // Short waits, so that quitting is noticed within a moment.
            if (pending > 0)
                mc = curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
        const bool stopping = ShutdownFlag::stopRequested();
        if (mc != CURLM_OK || stopping) {
            // Quitting, or the multi handle is broken: every running request ends in its
            // error, and no sequence gets to send another.
            const QString text = stopping ? QStringLiteral("The request was stopped.")
                                          : transferFailure(CURLE_FAILED_INIT, 0);
            for (std::size_t i = 0; i < running.size(); ++i) {
                if (!running[i])
                    continue;
                running[i].reset();
                Result failed;
                failed.error =
                    std::make_exception_ptr(NetError(NetError::Kind::transport, 0, text));
                sequences[i](&failed);
            }
            return;
        }
    }
}

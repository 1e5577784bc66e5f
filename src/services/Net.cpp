/*
 * Holds the parts of the HTTP client around the transfers: the process-wide session, the
 * per-thread chain of contact logs, header lookup and the reading of stored errors. The data
 * overloads narrow down to dataAll with one request, whose Result then gives its body or rethrows
 * its error.
 */
#include "services/Net.h"

#include "services/NetPolicy.h"

#include <mutex>

using namespace NetPolicy;

namespace {

struct SessionStore {
    std::mutex mutex;
    Net::Session session;
};

SessionStore& sessionStore()
{
    // Built on first use, which the language makes safe across threads.
    static SessionStore store;
    return store;
}

thread_local Net::ContactLog* currentContactLog = nullptr;

} // namespace

// m_outer takes the previous head before the body replaces it. The destructor puts it back, so
// logs must end in reverse order of creation, on the thread that made them.
Net::ContactLog::ContactLog() : m_outer(currentContactLog)
{
    currentContactLog = this;
}

Net::ContactLog::~ContactLog()
{
    currentContactLog = m_outer;
}

void Net::ContactLog::note(bool answered, bool failed)
{
    for (ContactLog* log = currentContactLog; log; log = log->m_outer) {
        // An answer outweighs a failure of the same hop; with neither, the logs stay as they are.
        // Over several hops a log can hold both marks.
        if (answered)
            log->m_answered = true;
        else if (failed)
            log->m_unanswered = true;
    }
}

void Net::Request::setHeader(const QByteArray& name, const QByteArray& value)
{
    std::erase_if(headers, [&](const Header& h) { return sameName(h.first, name); });
    headers.emplace_back(name, value);
}

QByteArray Net::Request::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (sameName(n, name))
            return v;
    return {};
}

const QByteArray& Net::Result::value() const
{
    if (error)
        std::rethrow_exception(error);
    return body;
}

bool Net::Result::isConnectionFailure() const
{
    if (!error)
        return false;
    // An exception_ptr cannot be inspected, so the error is thrown again to learn its type. A
    // ServiceError lands in the last handler and is no connection failure.
    try {
        std::rethrow_exception(error);
    } catch (const NetError& e) {
        return e.kind() != NetError::Kind::refused;
    } catch (...) {
        return false;
    }
}

QString Net::Result::errorMessage() const
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const ServiceError& e) {
        return e.errorDescription();
    } catch (const NetError& e) {
        return e.errorDescription();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    // An error of an unknown type also gives an empty text, so test ok() for success.
    return {};
}

Net::Session Net::session()
{
    auto& store = sessionStore();
    std::lock_guard lock(store.mutex);
    // The caller gets a copy made under the lock, which a later setSession does not change.
    return store.session;
}

void Net::setSession(const Session& session)
{
    auto& store = sessionStore();
    std::lock_guard lock(store.mutex);
    store.session = session;
}

bool Net::loopbackOnly()
{
    const QByteArray value = qgetenv("VANTOBEL_LOOPBACK_ONLY").trimmed();
    // Unset, blank and "0" mean off; any other value, even "false", means on.
    return !value.isEmpty() && value != "0";
}

QByteArray Net::data(const QUrl& url)
{
    return data(Request(url), session());
}

QByteArray Net::data(const Request& request)
{
    return data(request, session());
}

QByteArray Net::data(const Request& request, const Session& session)
{
    auto results = dataAll({request}, session);
    return results.front().value();
}

std::vector<Net::Result> Net::dataAll(const std::vector<Request>& requests)
{
    return dataAll(requests, session());
}

Net::Sequence Net::once(Request request, std::function<void(const Result&)> done,
                        const Session* session)
{
    return [request = std::move(request), done = std::move(done),
            session](const Result* previous) -> std::optional<Step> {
        if (!previous)
            return Step{request, session};
        done(*previous);
        return std::nullopt;
    };
}

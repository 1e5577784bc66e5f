/*
 * Holds what requests to the fleet servers have in common: address handling, session limits, a
 * group of fetches judged in request order, and the storing of keys. A key lives in the keychain,
 * while the origin it belongs to is kept in the user defaults, in one JSON object for all keys.
 * storeKey changes the keychain first and the origin after it. Fetch results are read through
 * threw and statusOf, which tell an HTTP error status from other failures.
 */
#include "FleetRequest.h"

#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "services/NetError.h"
#include "services/RequestChecks.h"
#include "services/ServiceError.h"

#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace FleetRequest {

namespace {

constexpr std::chrono::milliseconds requestLimit{15'000};
// Far more than any answer of these servers; a larger one is not read.
constexpr qint64 bodyCap = 8 * 1024 * 1024;

const QString originsKey = QStringLiteral("FleetKeyOrigins");

QString originEntry(const QString& service, const QString& account)
{
    return service + QLatin1Char('/') + account;
}

// Thrown by a completion handler to end the wait once the outcome is decided.
struct Decided {};

} // namespace

QString normalizedHost(const QString& host)
{
    // Removes a single trailing slash, since paths are appended as they are: "host/" becomes
    // "host", but "host//" keeps one.
    QString text = host.trimmed();
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

std::optional<QUrl> joinedUrl(const QString& host, const QString& pathAndQuery)
{
    // Plain concatenation, so the path must bring its own leading slash. Strict mode rejects
    // malformed text instead of repairing it.
    const QUrl url(host + pathAndQuery, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

Net::Session session()
{
    Net::Session s = Net::session();
    // Taking the smaller value can only tighten a limit: 60 s drops to 15 s, while 5 s stays.
    s.totalTimeout = std::min(s.totalTimeout, requestLimit);
    s.idleTimeout = std::min(s.idleTimeout, requestLimit);
    s.maxBodyBytes = std::min(s.maxBodyBytes, bodyCap);
    return s;
}

// Plain http is accepted for local network hosts alone, because it would send the bearer key
// unencrypted.
bool mayCarryKey(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && RequestChecks::isLocalNetworkHost(url.host());
}

// An HTTP error status counts as an answer: a 503 held as badStatus gives false here and 503 from
// statusOf, while any other exception gives true here and 0 there.
bool threw(const Net::Result& result)
{
    if (!result.error)
        return false;
    try {
        std::rethrow_exception(result.error);
    } catch (const ServiceError& e) {
        return e.errorCase() != ServiceError::Case::badStatus;
    } catch (...) {
        return true;
    }
}

long statusOf(const Net::Result& result)
{
    if (!result.error)
        return result.status;
    try {
        std::rethrow_exception(result.error);
    } catch (const ServiceError& e) {
        return e.errorCase() == ServiceError::Case::badStatus ? long(e.statusCode()) : 0;
    } catch (...) {
        return 0;
    }
}

Outcomes fetchInOrder(const std::vector<Net::Request>& requests, const Net::Session& session)
{
    Outcomes out;
    out.results.resize(requests.size());
    std::vector<bool> done(requests.size(), false);
    // Decided once every request before the first failure has answered: nothing after it
    // can change the outcome any more.
    const auto decide = [&] {
        // With requests 0, 1 and 2, a failure of 2 decides nothing while 0 or 1 is open. If 0
        // succeeds and 1 then fails, firstThrown is 1, whatever became of 2.
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (!done[i])
                return;
            if (threw(out.results[i])) {
                out.firstThrown = i;
                throw Decided{};
            }
        }
    };
    std::vector<Net::Sequence> sequences;
    sequences.reserve(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        sequences.push_back(Net::once(
            requests[i],
            [&, i](const Net::Result& result) {
                out.results[i] = result;
                done[i] = true;
                decide();
            },
            &session));
    }
    // After an early end, requests still open keep a default result that looks free of errors, so
    // firstThrown must be checked before the results behind it are used.
    try {
        Net::runSequences(sequences);
    } catch (const Decided&) {
    }
    return out;
}

bool keyNeedsKeyring(const Keychain::Reading& reading, const QString& service,
                     const QString& account)
{
    // The origin record lies outside the keyring, so it can still show that a key was stored when
    // no keyring is there to ask.
    return reading.result == Keychain::Result::NoKeyring && !keyOrigin(service, account).isEmpty();
}

QString keyOrigin(const QString& service, const QString& account)
{
    return UserDefaults::standard()
        .value(originsKey)
        .toObject()
        .value(originEntry(service, account))
        .toString();
}

void setKeyOrigin(const QString& service, const QString& account, const QString& origin)
{
    const UserDefaults defaults = UserDefaults::standard();
    QJsonObject origins = defaults.value(originsKey).toObject();
    if (origin.isEmpty())
        origins.remove(originEntry(service, account));
    else
        origins.insert(originEntry(service, account), origin);
    if (origins.isEmpty())
        defaults.remove(originsKey);
    else
        defaults.setValue(originsKey, origins);
}

bool storeKey(const QString& service, const QString& account, const std::optional<QString>& key,
              const QString& origin)
{
    if (!key || key->isEmpty()) {
        // If the deletion fails, the origin stays, as the key it describes may still be stored.
        if (!Keychain::deleteItem(account, service))
            return false;
        setKeyOrigin(service, account, QString());
        return true;
    }
    if (!Keychain::set(*key, account, service))
        return false;
    setKeyOrigin(service, account, origin);
    return true;
}

QString originOf(const QString& address)
{
    return RequestChecks::origin(address).value_or(QString());
}

QString account(const QUuid& widgetID)
{
    // Keys and origins are filed under this exact text; another letter case or added braces would
    // no longer find them.
    return widgetID.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<double> cNumber(const QString& text)
{
    // strtod skips leading spaces, so they are refused here.
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // A NUL inside would end the C text early and pass for the whole.
    if (bytes.contains('\0'))
        return std::nullopt;
    // Created once and kept, so that "1.5" reads the same where the user's locale writes a decimal
    // comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // The whole text must be used up: "1.5ms" stops after three of five bytes and gives nothing.
    // Forms strtod knows, such as "1e3", "inf" and "nan", do pass.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace FleetRequest

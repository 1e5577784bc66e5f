#include "widgets/news/NewsImageLoader.h"

#include "platform/ImageTools.h"
#include "platform/ShutdownFlag.h"
#include "services/Net.h"
#include "services/ServiceError.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace {

constexpr std::size_t maxCachedImages = 120;
constexpr qint64 maxCacheCost = 100'663'296; // 96 MiB at 4 bytes a pixel
constexpr std::size_t maxFailed = 240;
// A joined download ends within the session's total time-out; this only guards against a
// result that never comes.
constexpr std::chrono::milliseconds joinLimit{30'000};
constexpr std::chrono::milliseconds joinStep{200};

struct State {
    std::mutex lock;
    // Most recently used first.
    std::list<std::pair<QString, QImage>> order;
    std::unordered_map<QString, std::list<std::pair<QString, QImage>>::iterator> cache;
    qint64 cost = 0;
    std::map<QString, std::shared_future<QImage>> inFlight;
    // Addresses that cannot give a picture (gone, or no picture): not asked for again.
    std::set<QString> failed;
    // Addresses that failed for a while (time-out, server trouble): asked for again once
    // their back-off has passed.
    struct Retry {
        int failures = 0;
        std::chrono::milliseconds notBefore{0}; // on the monotonic clock
    };
    std::map<QString, Retry> retries;
    std::function<std::chrono::milliseconds()> clock;
    int joined = 0;
};

// What one download gave: the picture, or whether trying again later may help.
struct Download {
    QImage image;
    bool permanent = false;
};

State& state()
{
    static State s;
    return s;
}

qint64 costOf(const QImage& image)
{
    return qint64(image.width()) * image.height() * 4;
}

void insertLocked(State& s, const QString& key, const QImage& image)
{
    if (const auto found = s.cache.find(key); found != s.cache.end()) {
        s.cost -= costOf(found->second->second);
        s.order.erase(found->second);
        s.cache.erase(found);
    }
    s.order.emplace_front(key, image);
    s.cache[key] = s.order.begin();
    s.cost += costOf(image);
    while (!s.order.empty() && (s.order.size() > maxCachedImages || s.cost > maxCacheCost)) {
        s.cost -= costOf(s.order.back().second);
        s.cache.erase(s.order.back().first);
        s.order.pop_back();
    }
}

const Net::Session& imageSession()
{
    static const Net::Session session = [] {
        Net::Session s = Net::session();
        s.headers = {{"Accept", "image/avif,image/webp,image/apng,image/*,*/*;q=0.8"}};
        s.idleTimeout = std::chrono::milliseconds(10'000);
        s.totalTimeout = std::chrono::milliseconds(16'000);
        s.maxBodyBytes = NewsImageLoader::maxBodyBytes;
        return s;
    }();
    return session;
}

bool isWebURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A back-off is a wait: setting the wall clock back must not make it an hour longer.
std::chrono::milliseconds now(const State& s)
{
    if (s.clock)
        return s.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// The dashboard's back-off for a widget refreshed every minute: a minute after the first
// failure, then doubling up to half an hour.
qint64 retryDelaySeconds(int failures)
{
    return failures <= 1 ? 60
                         : std::min<qint64>(1800, 60 * (qint64(1) << std::min(failures - 2, 5)));
}

Download download(const QUrl& url)
{
    try {
        const QByteArray body = Net::data(Net::Request(url), imageSession());
        Download result{NewsImageLoader::decode(body), false};
        result.permanent = result.image.isNull();
        return result;
    } catch (const ServiceError& error) {
        const qint64 status =
            error.errorCase() == ServiceError::Case::badStatus ? error.statusCode() : 0;
        return {{}, status == 404 || status == 410};
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

bool NewsImageLoader::withinDecodeLimit(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Formats that cannot tell their size beforehand are left to the reader's own limit.
    return !size.isValid() || qint64(size.width()) * size.height() <= maxSourcePixels;
}

QImage NewsImageLoader::decode(const QByteArray& bytes, int maxSide)
{
    if (bytes.isEmpty() || !withinDecodeLimit(bytes) || !ImageTools::endsWhole(bytes))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(int(maxSourcePixels * 4 / (1024 * 1024)));
    QSize size = reader.size();
    // The orientation is applied after scaling, so a turned picture is scaled on its sides
    // as stored.
    if (size.isValid() && std::max(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> NewsImageLoader::cachedImage(const QUrl& url)
{
    State& s = state();
    const std::lock_guard guard(s.lock);
    const auto found = s.cache.find(url.toString(QUrl::FullyEncoded));
    if (found == s.cache.end())
        return std::nullopt;
    s.order.splice(s.order.begin(), s.order, found->second);
    return found->second->second;
}

QImage NewsImageLoader::load(const QUrl& url)
{
    if (!isWebURL(url))
        return {};
    if (auto cached = cachedImage(url))
        return *cached;

    const QString key = url.toString(QUrl::FullyEncoded);
    State& s = state();
    std::promise<QImage> promise;
    {
        std::unique_lock guard(s.lock);
        if (s.failed.count(key))
            return {};
        if (const auto retry = s.retries.find(key);
            retry != s.retries.end() && now(s) < retry->second.notBefore)
            return {};
        if (const auto running = s.inFlight.find(key); running != s.inFlight.end()) {
            const std::shared_future<QImage> shared = running->second;
            ++s.joined;
            guard.unlock();
            // Waits in steps, so that quitting never waits for another caller's download.
            for (auto waited = std::chrono::milliseconds(0); waited < joinLimit;
                 waited += joinStep) {
                if (shared.wait_for(joinStep) == std::future_status::ready)
                    return shared.get();
                if (ShutdownFlag::stopRequested())
                    break;
            }
            return {};
        }
        s.inFlight.emplace(key, promise.get_future().share());
    }

    const Download result = download(url);
    const QImage& image = result.image;
    {
        const std::lock_guard guard(s.lock);
        s.inFlight.erase(key);
        if (!image.isNull()) {
            s.retries.erase(key);
            insertLocked(s, key, image);
        } else if (result.permanent) {
            s.retries.erase(key);
            s.failed.insert(key);
            if (s.failed.size() > maxFailed)
                s.failed.clear();
        } else {
            State::Retry& retry = s.retries[key];
            ++retry.failures;
            retry.notBefore = now(s) + std::chrono::seconds(retryDelaySeconds(retry.failures));
            if (s.retries.size() > maxFailed)
                s.retries.clear();
        }
    }
    promise.set_value(image);
    return image;
}

void NewsImageLoader::resetForTesting()
{
    State& s = state();
    const std::lock_guard guard(s.lock);
    s.order.clear();
    s.cache.clear();
    s.cost = 0;
    s.failed.clear();
    s.retries.clear();
    s.joined = 0;
}

void NewsImageLoader::setClockForTesting(std::function<std::chrono::milliseconds()> clock)
{
    State& s = state();
    const std::lock_guard guard(s.lock);
    s.clock = std::move(clock);
}

int NewsImageLoader::joinedLoadsForTesting()
{
    State& s = state();
    const std::lock_guard guard(s.lock);
    return s.joined;
}

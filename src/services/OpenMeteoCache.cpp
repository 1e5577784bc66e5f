#include "services/OpenMeteoCache.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "services/WorkerPools.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <vector>

namespace {

// Downloads never wait on anything but Net, so a small pool of their own cannot deadlock,
// whatever the callers' pool is doing.
constexpr int downloadThreads = 8;

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

// "%.4f" without the user's locale, or nothing when the text is not a decimal number.
std::optional<QString> fourDecimals(const QString& encodedValue)
{
    const QString value = QUrl::fromPercentEncoding(encodedValue.toLatin1());
    if (value.isEmpty() || value != value.trimmed())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return QString::number(number, 'f', 4);
}

} // namespace

namespace {

std::mutex sharedClockMutex;
OpenMeteoCache::Clock sharedClock;

thread_local OpenMeteoCache::AnswerLog* currentLog = nullptr;

} // namespace

OpenMeteoCache& OpenMeteoCache::shared()
{
    // Never destroyed: downloads may still be running while the process ends.
    static OpenMeteoCache* const instance = new OpenMeteoCache(QString(), [] {
        std::lock_guard lock(sharedClockMutex);
        return sharedClock ? sharedClock() : QDateTime::currentDateTimeUtc();
    });
    return *instance;
}

OpenMeteoCache::AnswerLog::AnswerLog() : m_outer(currentLog)
{
    currentLog = this;
}

OpenMeteoCache::AnswerLog::~AnswerLog()
{
    currentLog = m_outer;
}

void OpenMeteoCache::AnswerLog::note(const QDateTime& answeredAt)
{
    if (answeredAt.isValid() && (!m_oldest || answeredAt < *m_oldest))
        m_oldest = answeredAt;
}

void OpenMeteoCache::setSharedClockForTesting(Clock clock)
{
    std::lock_guard lock(sharedClockMutex);
    sharedClock = std::move(clock);
}

OpenMeteoCache::OpenMeteoCache(QString filePath, Clock clock)
    : m_filePath(std::move(filePath)), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    m_downloads.setMaxThreadCount(downloadThreads);
    WorkerPools::expireIdleThreads(m_downloads);
}

OpenMeteoCache::~OpenMeteoCache()
{
    m_downloads.waitForDone();
}

QString OpenMeteoCache::cacheKey(const QUrl& url)
{
    const QString original = url.toString(QUrl::FullyEncoded);
    if (!url.isValid() || !url.hasQuery())
        return original;

    // The items are split by hand so that every other item keeps its encoding exactly.
    QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (QString& item : items) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = QUrl::fromPercentEncoding(item.left(equals).toLatin1());
        if (name != QLatin1String("latitude") && name != QLatin1String("longitude"))
            continue;
        if (const auto rounded = fourDecimals(item.mid(equals + 1)))
            item = item.left(equals + 1) + *rounded;
    }
    QUrl rebuilt = url;
    rebuilt.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    if (!rebuilt.isValid())
        return original;
    return rebuilt.toString(QUrl::FullyEncoded);
}

QByteArray OpenMeteoCache::data(const QUrl& url, std::chrono::duration<double> ttl)
{
    return answer(url, ttl).body;
}

OpenMeteoCache::Answer OpenMeteoCache::answer(const QUrl& url, std::chrono::duration<double> ttl)
{
    Answer found = lookUp(url, ttl);
    if (currentLog)
        currentLog->note(found.answeredAt);
    return found;
}

OpenMeteoCache::Answer OpenMeteoCache::lookUp(const QUrl& url, std::chrono::duration<double> ttl)
{
    const QString key = cacheKey(url);
    std::shared_future<Answer> pending;
    {
        std::lock_guard lock(m_mutex);
        loadIfNeeded();
        const QDateTime now = m_clock();
        const auto entry = m_entries.find(key);
        // An entry from the future (the clock was set back) has a negative age: fresh.
        if (entry != m_entries.end() && ttl.count() > secondsBetween(entry->second.savedAt, now))
            return Answer{entry->second.data, entry->second.savedAt};

        const auto running = m_inFlight.find(key);
        if (running != m_inFlight.end()) {
            pending = running->second;
        } else {
            auto promise = std::make_shared<std::promise<Answer>>();
            pending = promise->get_future().share();
            m_inFlight.emplace(key, pending);
            m_downloads.start([this, key, url, promise] { download(key, url, promise); });
        }
    }
    return pending.get();
}

void OpenMeteoCache::download(const QString& key, const QUrl& url,
                              const std::shared_ptr<std::promise<Answer>>& promise)
{
    QByteArray body;
    try {
        body = Net::data(url);
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            m_inFlight.erase(key);
        }
        promise->set_exception(std::current_exception());
        return;
    }
    const QDateTime answeredAt = m_clock();
    {
        std::lock_guard lock(m_mutex);
        m_inFlight.erase(key);
        if (body.size() <= maxEntryBytes) {
            m_entries[key] = Entry{answeredAt, body};
            prune(answeredAt);
            save();
        }
    }
    promise->set_value(Answer{std::move(body), answeredAt});
}

void OpenMeteoCache::loadIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_filePath.isEmpty())
        m_filePath = QDir(AppPaths::applicationSupportDirectory())
                         .filePath(QStringLiteral("openmeteo-cache.json"));

    QFile file(m_filePath);
    // A file no save of ours makes is passed over unread and replaced by the next save.
    if (file.size() > maxFileBytes || !file.open(QIODevice::ReadOnly))
        return;
    std::map<QString, Entry> read;
    try {
        read = json::decodeBytes<std::map<QString, Entry>>(file.readAll());
    } catch (const json::DecodeError&) {
        return; // a damaged file counts as none at all
    }
    std::erase_if(read, [](const auto& item) { return item.second.data.size() > maxEntryBytes; });
    m_entries = std::move(read);
    prune(m_clock());
}

void OpenMeteoCache::prune(const QDateTime& now)
{
    std::erase_if(m_entries, [&](const auto& item) {
        return secondsBetween(item.second.savedAt, now) >= double(maxAgeSeconds);
    });
    qsizetype total = 0;
    for (const auto& item : m_entries)
        total += item.second.data.size();
    if (m_entries.size() <= maxEntries && total <= maxTotalBytes)
        return;
    std::vector<std::map<QString, Entry>::node_type> nodes;
    while (!m_entries.empty())
        nodes.push_back(m_entries.extract(m_entries.begin()));
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
        return a.mapped().savedAt > b.mapped().savedAt;
    });
    // The newest first, as many as fit both caps.
    total = 0;
    for (auto& node : nodes) {
        total += node.mapped().data.size();
        if (m_entries.size() == maxEntries || total > maxTotalBytes)
            break;
        m_entries.insert(std::move(node));
    }
}

void OpenMeteoCache::releaseMemoryAfter(qsizetype bodyBytes)
{
#if defined(__GLIBC__)
    if (bodyBytes >= 1024 * 1024)
        malloc_trim(0);
#else
    (void)bodyBytes;
#endif
}

void OpenMeteoCache::save() const
{
    QByteArray bytes;
    try {
        bytes = json::encodeBytes(m_entries);
    } catch (const json::EncodeError&) {
        return;
    }
    // A failed write leaves the entries in memory; the next download tries again.
    AtomicFile::write(m_filePath, bytes);
}

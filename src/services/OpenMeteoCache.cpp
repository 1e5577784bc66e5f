#include "services/OpenMeteoCache.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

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
    Answer found;
    read(url, ttl, [&found](const Answer& answer) { found = answer; });
    return found;
}

void OpenMeteoCache::read(const QUrl& url, std::chrono::duration<double> ttl, const Reader& reader)
{
    const QString key = cacheKey(url);
    std::optional<Answer> stored;
    std::shared_future<Answer> pending;
    std::promise<Answer> outcome; // published by this caller when it downloads
    bool downloads = false;
    {
        std::lock_guard lock(m_mutex);
        loadIfNeeded();
        const QDateTime now = m_clock();
        const auto entry = m_entries.find(key);
        // An entry from the future (the clock was set back) has a negative age: fresh.
        if (entry != m_entries.end() && ttl.count() > secondsBetween(entry->second.savedAt, now)) {
            stored = Answer{entry->second.data, entry->second.savedAt};
        } else if (const auto running = m_inFlight.find(key); running != m_inFlight.end()) {
            pending = running->second;
        } else {
            m_inFlight.emplace(key, outcome.get_future().share());
            downloads = true;
        }
    }
    const auto hand = [&reader](const Answer& answer) {
        if (currentLog)
            currentLog->note(answer.answeredAt);
        reader(answer);
    };
    if (stored) {
        try {
            hand(*stored);
        } catch (...) {
            dropRefused(key, *stored);
            throw;
        }
        return;
    }
    if (!downloads) {
        // Joined a download: its body was read once by the caller that started it.
        hand(pending.get());
        return;
    }
    download(key, url, hand, outcome);
}

void OpenMeteoCache::download(const QString& key, const QUrl& url, const Reader& read,
                              std::promise<Answer>& outcome)
{
    // Whatever happens, the key stops being in flight before its waiters hear the outcome, so
    // a waiter that asks again starts a download of its own.
    const auto publish = [&](auto&& set) {
        {
            std::lock_guard lock(m_mutex);
            m_inFlight.erase(key);
        }
        set();
    };
    Answer answer;
    try {
        answer.body = Net::data(url);
        answer.answeredAt = m_clock();
        read(answer);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        publish([&] { outcome.set_exception(error); });
        throw;
    }
    {
        std::lock_guard lock(m_mutex);
        if (answer.body.size() <= maxEntryBytes) {
            m_entries[key] = Entry{answer.answeredAt, answer.body};
            prune(answer.answeredAt);
            save();
        }
    }
    publish([&] { outcome.set_value(answer); });
}

void OpenMeteoCache::dropRefused(const QString& key, const Answer& refused)
{
    std::lock_guard lock(m_mutex);
    const auto entry = m_entries.find(key);
    // Only the body that was refused: a download may have replaced it meanwhile.
    if (entry == m_entries.end() || entry->second.savedAt != refused.answeredAt ||
        entry->second.data != refused.body)
        return;
    m_entries.erase(entry);
    save();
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

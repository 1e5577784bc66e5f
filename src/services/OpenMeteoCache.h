#pragma once

#include "model/JsonCoder.h"
#include "platform/MallocTuning.h"
#include "services/Net.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

// The raw bodies of Open-Meteo responses, kept in memory and in "openmeteo-cache.json" in the
// data folder, so that tiles and the header showing one place share a download and a restart
// within a day does not refetch what is still fresh. Callers that ask for the same key while
// its download runs wait for that one download.
//
// Keys are the request URL with latitude and longitude rounded to four decimals, so places
// that agree to four decimals share an entry; any other difference, the order of the query
// items included, makes another key. The caller chooses how old a body may be; the cache
// keeps at most 64 entries, none older than a day, none over 4 MiB (a larger body is handed to
// its callers but not kept) and at most 16 MiB of bodies in all (the oldest go first). A file
// larger than those bodies can make is not read at all.
//
// A body is kept only once its reader has read it: a 2xx answer that the reader cannot decode
// (a sign-in page of a captive portal, a proxy's notice) fails for every caller that waited for
// it, is neither kept nor written to the file, and the next call asks again.
//
// read() and data() block until they have a body and belong on a worker thread. The first
// caller for a key downloads on its own thread; callers for the same key meanwhile wait for
// its outcome.
class OpenMeteoCache {
public:
    using Clock = std::function<QDateTime()>;

    // The process-wide cache on "openmeteo-cache.json" in the data folder, created on first
    // use and kept until the process ends.
    static OpenMeteoCache& shared();

    // A cache on its own file (an empty path: "openmeteo-cache.json" in the data folder), read
    // on the first call of read(). The clock gives "now" for every age and time stamp (the
    // system clock when empty).
    explicit OpenMeteoCache(QString filePath, Clock clock = {});
    OpenMeteoCache(const OpenMeteoCache&) = delete;
    OpenMeteoCache& operator=(const OpenMeteoCache&) = delete;

    // A body and the moment its download finished: the provider's answer time, the same for
    // every caller it serves, from memory, from the file and across restarts.
    struct Answer {
        QByteArray body;
        QDateTime answeredAt;
    };

    // Reads the body of an answer; throws when it cannot.
    using Reader = std::function<void(const Answer&)>;

    // Calls `reader` with the answer for the URL: a stored one younger than ttl, else the answer
    // of the download running for its key, else that of a new download (Net::data on the URL
    // as given), which is stored only once `reader` has returned. Throws what Net or `reader`
    // throws. Every caller that waited for a download that failed, or whose body the first
    // caller's reader refused, gets the same error; nothing is stored, and an older entry is
    // not used in its place. A stored body the reader refuses is dropped, from the file too.
    void read(const QUrl& url, std::chrono::duration<double> ttl, const Reader& reader);
    // The answer for the URL, as read() gives it to a reader that takes every body.
    Answer answer(const QUrl& url, std::chrono::duration<double> ttl);
    // The body of answer().
    QByteArray data(const QUrl& url, std::chrono::duration<double> ttl);

    // The clock of the shared cache (the system clock when empty), so that tests can age
    // what it holds along with the store's clock.
    static void setSharedClockForTesting(Clock clock);

    // While one lives, the answers that answer() hands out on its thread are noted in it, so
    // that a load can tell how old its data is when part of it was read back from the cache.
    // Logs nest; the innermost one notes.
    class AnswerLog {
    public:
        AnswerLog();
        ~AnswerLog();
        AnswerLog(const AnswerLog&) = delete;
        AnswerLog& operator=(const AnswerLog&) = delete;

        // The oldest answer noted, none when no answer was handed out.
        std::optional<QDateTime> oldest() const { return m_oldest; }

    private:
        friend class OpenMeteoCache;
        void note(const QDateTime& answeredAt);

        AnswerLog* m_outer;
        std::optional<QDateTime> m_oldest;
    };

    // The time a snapshot built from an answer carries: the answer's own, never later than
    // the caller's now (a caller's clock that runs behind the cache's keeps its own).
    static QDateTime answerTime(const QDateTime& answeredAt, const QDateTime& now)
    {
        return answeredAt.isValid() && answeredAt < now ? answeredAt : now;
    }

    // The key an URL is stored under.
    static QString cacheKey(const QUrl& url);

    static constexpr qint64 maxAgeSeconds = 86'400;
    static constexpr std::size_t maxEntries = 64;
    static constexpr qsizetype maxEntryBytes = 4 * 1024 * 1024;
    static constexpr qsizetype maxTotalBytes = 16 * 1024 * 1024;
    // The bodies are Base64 in the file: a third more, and room for the keys and dates.
    static constexpr qint64 maxFileBytes = maxTotalBytes / 3 * 4 + 2 * 1024 * 1024;

    // read(body), or read(body, answeredAt), on the answer for the URL (read() on the shared
    // cache), returning what it returns; the body dropped and the heap trimmed after it when
    // it was large. Throws what read() throws.
    template <class Read>
    static auto readShared(const QUrl& url, std::chrono::duration<double> ttl, Read read);

private:
    struct Entry {
        QDateTime savedAt; // when the download finished
        QByteArray data;   // the body as received

        template <class V> void codec(V& v)
        {
            v.field("savedAt", savedAt);
            v.field("data", data);
        }
    };

    template <class Read> static auto callReader(Read& read, const Answer& answer)
    {
        if constexpr (std::is_invocable_v<Read&, const QByteArray&, const QDateTime&>)
            return read(answer.body, answer.answeredAt);
        else
            return read(answer.body);
    }

    void download(const QString& key, const QUrl& url, const Reader& read,
                  std::promise<Answer>& outcome);
    void dropRefused(const QString& key, const Answer& refused);
    void loadIfNeeded();
    void prune(const QDateTime& now);
    void save() const;

    QString m_filePath;
    Clock m_clock;
    std::mutex m_mutex;
    std::map<QString, Entry> m_entries;
    std::map<QString, std::shared_future<Answer>> m_inFlight;
    bool m_loaded = false;
};

template <class Read>
auto OpenMeteoCache::readShared(const QUrl& url, std::chrono::duration<double> ttl, Read read)
{
    using Result = std::decay_t<decltype(callReader(read, std::declval<const Answer&>()))>;
    qsizetype bodyBytes = 0;
    std::optional<Result> result;
    try {
        shared().read(url, ttl, [&](const Answer& answer) {
            bodyBytes = std::max(bodyBytes, answer.body.size());
            result.emplace(callReader(read, answer));
        });
    } catch (...) {
        MallocTuning::releaseAfter(bodyBytes);
        throw;
    }
    MallocTuning::releaseAfter(bodyBytes);
    return std::move(*result);
}

// Declared in Net.h.
template <class T> T Net::openMeteoJSON(const QUrl& url, std::chrono::duration<double> ttl)
{
    // A body that does not decode is not kept: the next call asks again.
    return OpenMeteoCache::readShared(
        url, ttl, [](const QByteArray& body) { return json::decodeBytes<T>(body); });
}

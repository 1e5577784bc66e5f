#pragma once

#include "model/JsonCoder.h"
#include "model/WidgetPayload.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>

// The last good payload of one widget, as kept in "cache.json".
struct PayloadCacheEntry {
    QDateTime savedAt; // when the load that produced it finished
    WidgetPayload payload;

    template <class V> void codec(V& v)
    {
        v.field("payload", payload);
        v.field("savedAt", savedAt);
    }
};

// "cache.json": {"entries":{"<UUID>":{"payload":…,"savedAt":…}},"version":1}, compact with
// sorted keys. Entries are read and written one at a time, so one entry that cannot be read
// or written costs that entry only.
class PayloadCacheFile {
public:
    PayloadCacheFile() = delete;

    // Keyed by the widget's identifier as upper-case UUID text.
    using Entries = std::map<QString, PayloadCacheEntry>;

    static constexpr qint64 version = 1;

    // Empty for a missing, unreadable or malformed file; entries that do not decode are left
    // out. The stored version is read and then ignored.
    static Entries read(const QString& path);
    static Entries decode(const QByteArray& bytes);

    // Entries that cannot be encoded (a non-finite number, say) are left out.
    static QByteArray encode(const Entries& entries);
    // Atomic; false when the file could not be written.
    static bool write(const QString& path, const Entries& entries);
};

// The payload cache in memory. Each entry keeps its encoded form once made, so that the
// write after one load encodes that entry only; the file is the same as encode() gives.
class PayloadCache {
public:
    using Entries = PayloadCacheFile::Entries;

    PayloadCache() = default;
    explicit PayloadCache(Entries entries) : m_entries(std::move(entries)) {}

    const Entries& entries() const { return m_entries; }
    const PayloadCacheEntry* find(const QString& key) const;
    void set(const QString& key, PayloadCacheEntry entry);
    bool erase(const QString& key);
    // Removes every entry whose key fails `keep`; how many went.
    template <class Keep> std::size_t retain(Keep&& keep)
    {
        std::size_t removed = 0;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (keep(it->first)) {
                ++it;
                continue;
            }
            m_encoded.erase(it->first);
            m_revisions.erase(it->first);
            it = m_entries.erase(it);
            ++removed;
        }
        return removed;
    }

    QByteArray fileBytes() const;
    // Atomic; false when the file could not be written, and why in `error` when given.
    bool write(const QString& path, QString* error = nullptr) const;

    // An encoded entry larger than this is not kept in the file: the widget loads afresh at
    // the next start instead of making every start and every write slow.
    static constexpr qsizetype maxEntryBytes = 4 * 1024 * 1024;

    // A write taken apart, so that the encoding and the file work can run off the main
    // thread: writeJob() copies what it needs (cheap: payloads share their data), the job's
    // run() may then run on any one thread, and adopt() keeps the texts it encoded for the
    // entries that have not changed since.
    class WriteJob {
    public:
        // Encodes what was not encoded yet and writes the file atomically; false when the
        // file could not be written, and why in `error` when given.
        bool run(const QString& path, QString* error = nullptr);
        QByteArray bytes();

    private:
        friend class PayloadCache;
        std::map<QString, PayloadCacheEntry> m_pending;
        std::map<QString, quint64> m_revisions; // of the pending entries
        std::map<QString, QByteArray> m_encoded;
    };
    WriteJob writeJob() const;
    void adopt(const WriteJob& job);

private:
    Entries m_entries;
    // "key":{…} of each entry encoded so far; an empty text for one that cannot be encoded.
    mutable std::map<QString, QByteArray> m_encoded;
    // Bumped by each set(), so that a job's encoding of an older value is not adopted.
    std::map<QString, quint64> m_revisions;
    quint64 m_nextRevision = 0;
};

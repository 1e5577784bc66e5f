/*
 * Reads and writes the payload cache file, encoding each entry as its own piece of JSON text and
 * joining the pieces into one document. The in-memory cache remembers those texts, and set() and
 * erase() drop the one they make out of date. For a write on another thread, writeJob() takes a
 * snapshot, the job encodes and writes it, and adopt() then brings the new texts back. Revision
 * numbers tie each of those texts to the value it was made from.
 */
#include "PayloadCache.h"

#include "model/JsonShownText.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace {

// The keys under which payloads hold names, titles, labels and headings that tiles only show;
// no figure a tile computes from sits under them.
constexpr std::array<QStringView, 7> shownTextKeys{u"name",    u"title",    u"label", u"caption",
                                                   u"heading", u"subtitle", u"header"};

} // namespace

PayloadCacheFile::Entries PayloadCacheFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll());
}

PayloadCacheFile::Entries PayloadCacheFile::decode(const QByteArray& bytes)
{
    QJsonObject document;
    QJsonObject entries;
    try {
        json::Path path;
        document = json::expectObject(json::parseBytes(bytes), path);
        const QJsonValue versionValue = document.value(QStringLiteral("version"));
        if (versionValue.isUndefined() || versionValue.isNull())
            return {};
        path.push(QStringLiteral("version"));
        // Only the type matters here: a version that is not an integer throws and empties the
        // result, while the number itself is not compared with anything.
        json::decodeInteger(versionValue, path, std::numeric_limits<qint64>::min(),
                            std::numeric_limits<qint64>::max());
        path.pop();
        path.push(QStringLiteral("entries"));
        entries = json::expectObject(document.value(QStringLiteral("entries")), path);
    } catch (const json::DecodeError&) {
        return {};
    }

    Entries out;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        QJsonValue entry = it.value();
        json::boundShownTexts(entry, shownTextKeys);
        try {
            out.emplace(it.key(), json::decode<PayloadCacheEntry>(entry));
        } catch (const json::DecodeError&) {
            // This entry only; the widget loads afresh.
        }
    }
    return out;
}

bool PayloadCacheFile::write(const QString& path, const Entries& entries)
{
    return AtomicFile::write(path, encode(entries));
}

namespace {

// `"key":{…}` in the compact form, or nothing when the entry cannot be encoded.
QByteArray member(const QString& key, const PayloadCacheEntry& entry)
{
    std::string text;
    json::writeString(text, key);
    text += ':';
    try {
        json::Path path;
        json::writeValue(text, entry, path);
    } catch (const json::EncodeError&) {
        return {}; // left out; the next good load of that widget writes it again
    }
    // The key and colon count towards the limit too. An oversized entry gets the same empty text
    // as one that fails to encode, and documentOf() skips both.
    if (text.size() > std::size_t(PayloadCache::maxEntryBytes))
        return {};
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The file around the members, in key order (the order of the map).
QByteArray documentOf(const std::map<QString, QByteArray>& members)
{
    // Room for the fixed text, 26 bytes with a one-digit version; each member adds its own length
    // and one byte for a comma.
    qsizetype size = 32;
    for (const auto& [key, memo] : members)
        size += memo.size() + 1;
    QByteArray out;
    out.reserve(size);
    out += "{\"entries\":{";
    bool first = true;
    for (const auto& [key, memo] : members) {
        if (memo.isEmpty())
            continue;
        // The flag follows members written, not members visited, so a skipped first entry leaves
        // no stray comma.
        if (!first)
            out += ',';
        out += memo;
        first = false;
    }
    out += "},\"version\":";
    out += QByteArray::number(PayloadCacheFile::version);
    out += '}';
    return out;
}

} // namespace

QByteArray PayloadCacheFile::encode(const Entries& entries)
{
    // Encodes every entry anew, unlike PayloadCache::fileBytes(), which reuses the texts it
    // already has.
    std::map<QString, QByteArray> members;
    for (const auto& [key, entry] : entries)
        members.emplace(key, member(key, entry));
    return documentOf(members);
}

const PayloadCacheEntry* PayloadCache::find(const QString& key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

void PayloadCache::set(const QString& key, PayloadCacheEntry entry)
{
    m_entries.insert_or_assign(key, std::move(entry));
    m_encoded.erase(key);
    // The counter is shared by all keys and never goes back: a key set at revision 3, erased and
    // set again gets a higher number, so a job still holding 3 cannot pass its text off as
    // current.
    m_revisions.insert_or_assign(key, ++m_nextRevision);
}

bool PayloadCache::erase(const QString& key)
{
    m_encoded.erase(key);
    m_revisions.erase(key);
    return m_entries.erase(key) > 0;
}

QByteArray PayloadCache::fileBytes() const
{
    for (const auto& [key, entry] : m_entries) {
        // An empty text counts as present, so an entry that could not be encoded is not tried
        // again until set() replaces it. This fills the memo although the method is const, so two
        // threads must not run it on one cache at once.
        if (!m_encoded.count(key))
            m_encoded.emplace(key, member(key, entry));
    }
    return documentOf(m_encoded);
}

bool PayloadCache::write(const QString& path, QString* error) const
{
    return AtomicFile::write(path, fileBytes(), error);
}

PayloadCache::WriteJob PayloadCache::writeJob() const
{
    WriteJob job;
    job.m_encoded = m_encoded;
    for (const auto& [key, entry] : m_entries) {
        if (m_encoded.count(key))
            continue;
        job.m_pending.emplace(key, entry);
        const auto revision = m_revisions.find(key);
        // Entries given to the constructor have no revision and count as 0; set() starts at 1, so
        // the two cannot be confused.
        job.m_revisions.emplace(key, revision == m_revisions.end() ? 0 : revision->second);
    }
    return job;
}

QByteArray PayloadCache::WriteJob::bytes()
{
    for (auto& [key, entry] : m_pending)
        m_encoded.insert_or_assign(key, member(key, entry));
    // A second call then reuses the finished texts. The revisions stay, because adopt() needs them
    // after the run.
    m_pending.clear();
    return documentOf(m_encoded);
}

bool PayloadCache::WriteJob::run(const QString& path, QString* error)
{
    return AtomicFile::write(path, bytes(), error);
}

// Call it once the job has finished, on the thread that owns the cache; before the run the job has
// no texts for its pending entries and nothing is taken over.
void PayloadCache::adopt(const WriteJob& job)
{
    for (const auto& [key, revision] : job.m_revisions) {
        if (!m_entries.count(key) || m_encoded.count(key))
            continue;
        const auto current = m_revisions.find(key);
        // If the job copied revision 5 and set() made it 6 meanwhile, the text of 5 is dropped and
        // the next write encodes the new value.
        if ((current == m_revisions.end() ? 0 : current->second) != revision)
            continue;
        if (const auto text = job.m_encoded.find(key); text != job.m_encoded.end())
            m_encoded.emplace(key, text->second);
    }
}

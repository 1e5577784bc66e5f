#include "PayloadCache.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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
        try {
            out.emplace(it.key(), json::decode<PayloadCacheEntry>(it.value()));
        } catch (const json::DecodeError&) {
            // This entry only; the widget loads afresh.
        }
    }
    return out;
}

QByteArray PayloadCacheFile::encode(const Entries& entries)
{
    QJsonObject encoded;
    for (const auto& [key, entry] : entries) {
        try {
            encoded.insert(key, json::encode(entry));
        } catch (const json::EncodeError&) {
            // Left out; the next good load of that widget writes it again.
        }
    }
    QJsonObject document;
    document.insert(QStringLiteral("entries"), encoded);
    document.insert(QStringLiteral("version"), version);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

bool PayloadCacheFile::write(const QString& path, const Entries& entries)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encode(entries));
    return file.commit();
}

namespace {

// `"key":{…}` in the compact form, or nothing when the entry cannot be encoded.
QByteArray member(const QString& key, const PayloadCacheEntry& entry)
{
    QJsonObject one;
    try {
        one.insert(key, json::encode(entry));
    } catch (const json::EncodeError&) {
        return {};
    }
    const QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

} // namespace

const PayloadCacheEntry* PayloadCache::find(const QString& key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

void PayloadCache::set(const QString& key, PayloadCacheEntry entry)
{
    m_entries.insert_or_assign(key, std::move(entry));
    m_encoded.erase(key);
}

bool PayloadCache::erase(const QString& key)
{
    m_encoded.erase(key);
    return m_entries.erase(key) > 0;
}

QByteArray PayloadCache::fileBytes() const
{
    qsizetype size = 32;
    for (const auto& [key, entry] : m_entries) {
        auto memo = m_encoded.find(key);
        if (memo == m_encoded.end())
            memo = m_encoded.emplace(key, member(key, entry)).first;
        size += memo->second.size() + 1;
    }
    QByteArray out;
    out.reserve(size);
    out += "{\"entries\":{";
    bool first = true;
    for (const auto& [key, memo] : m_encoded) {
        if (memo.isEmpty())
            continue;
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

bool PayloadCache::write(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(fileBytes());
    return file.commit();
}

#include "PayloadCache.h"

#include <QFile>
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

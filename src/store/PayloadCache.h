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

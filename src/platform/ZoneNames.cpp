#include "ZoneNames.h"

#include "AtomicFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Entry {
    QByteArray zone;
    QString locale;
    QString name;

    bool isFor(const QByteArray& z, const QString& l) const { return zone == z && locale == l; }
};

struct Store {
    std::mutex mutex;
    QString path;
    std::vector<Entry> entries; // the latest first
    // Held while the file is written, so that writes from two lookups don't cross.
    std::mutex writing;
};

Store& store()
{
    static Store* shared = new Store; // a lookup may still end on a worker at exit
    return *shared;
}

// ICU's names come with the Qt built against it: after an update they are asked again.
QString qtVersion()
{
    return QString::fromLatin1(qVersion());
}

std::vector<Entry> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    if (root.value(QLatin1String("qt")).toString() != qtVersion())
        return {};
    std::vector<Entry> entries;
    for (const QJsonValue& value : root.value(QLatin1String("names")).toArray()) {
        const QJsonObject o = value.toObject();
        const QJsonValue zone = o.value(QLatin1String("zone"));
        const QJsonValue locale = o.value(QLatin1String("locale"));
        const QJsonValue name = o.value(QLatin1String("name"));
        if (!zone.isString() || !locale.isString() || !name.isString())
            continue;
        entries.push_back({zone.toString().toUtf8(), locale.toString(), name.toString()});
        if (entries.size() == std::size_t(ZoneNames::keptNames))
            break;
    }
    return entries;
}

void writeFile(const QString& path, const std::vector<Entry>& entries)
{
    QJsonArray names;
    for (const Entry& e : entries)
        names.append(QJsonObject{{QStringLiteral("zone"), QString::fromUtf8(e.zone)},
                                 {QStringLiteral("locale"), e.locale},
                                 {QStringLiteral("name"), e.name}});
    const QJsonObject root{{QStringLiteral("qt"), qtVersion()}, {QStringLiteral("names"), names}};
    // A name that can't be kept is asked again next run: nothing else depends on the file.
    AtomicFile::write(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Puts `entry` first, dropping an older one for the same zone and language and the oldest past
// the bound; whether anything changed.
bool remember(std::vector<Entry>& entries, Entry entry)
{
    if (!entries.empty() && entries.front().isFor(entry.zone, entry.locale) &&
        entries.front().name == entry.name)
        return false;
    std::erase_if(entries, [&](const Entry& e) { return e.isFor(entry.zone, entry.locale); });
    entries.insert(entries.begin(), std::move(entry));
    if (entries.size() > std::size_t(ZoneNames::keptNames))
        entries.resize(std::size_t(ZoneNames::keptNames));
    return true;
}

} // namespace

std::optional<QString> ZoneNames::known(const QTimeZone& zone, const QLocale& locale)
{
    Store& s = store();
    const QByteArray id = zone.id();
    const QString language = locale.name();
    std::lock_guard lock(s.mutex);
    for (const Entry& e : s.entries)
        if (e.isFor(id, language))
            return e.name;
    return std::nullopt;
}

QString ZoneNames::lookUp(const QTimeZone& zone, const QLocale& locale)
{
    const QString name = zone.displayName(QTimeZone::StandardTime, QTimeZone::ShortName, locale);
    Store& s = store();
    bool changed = false;
    {
        std::lock_guard lock(s.mutex);
        changed = remember(s.entries, {zone.id(), locale.name(), name}) && !s.path.isEmpty();
    }
    if (changed) {
        std::lock_guard writing(s.writing);
        std::vector<Entry> latest;
        QString path;
        {
            std::lock_guard lock(s.mutex);
            latest = s.entries;
            path = s.path;
        }
        if (!path.isEmpty())
            writeFile(path, latest);
    }
    return name;
}

void ZoneNames::keepIn(const QString& path)
{
    std::vector<Entry> kept = path.isEmpty() ? std::vector<Entry>{} : readFile(path);
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.path = path;
    // This run's own answers come before the file's.
    for (auto e = s.entries.rbegin(); e != s.entries.rend(); ++e)
        remember(kept, *e);
    s.entries = std::move(kept);
}

bool ZoneNames::keptInFile()
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return !s.path.isEmpty();
}

void ZoneNames::resetForTesting()
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.path.clear();
    s.entries.clear();
}

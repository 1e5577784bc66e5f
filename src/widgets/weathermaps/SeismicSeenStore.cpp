/*
 * Tells which earthquakes are new to a widget by comparing the current identifiers with the list
 * saved on the previous call, then replaces that list. The logic reaches its storage only through
 * load, save, remove and keys, answered by the user defaults in one class and by a map in the
 * other. Lists are kept per widget and feed, and keepOnly reads the widget back out of the key
 * text, so key and widgetOfKey have to agree on the format.
 */
#include "SeismicSeenStore.h"

#include "platform/UserDefaults.h"

#include <QJsonArray>

namespace {

const QString prefix = QStringLiteral("PlaxaSeismicSeen-");

QString feedName(SeismicFeed feed)
{
    switch (feed) {
    case SeismicFeed::m25Day:
        return QStringLiteral("m25Day");
    case SeismicFeed::m10Day:
        return QStringLiteral("m10Day");
    case SeismicFeed::m45Week:
        return QStringLiteral("m45Week");
    case SeismicFeed::significantWeek:
        break;
    }
    return QStringLiteral("significantWeek");
}

class DefaultsSeenStore final : public SeismicSeenStore {
protected:
    QStringList load(const QString& key) const override
    {
        QStringList ids;
        const QJsonArray list = UserDefaults::standard().value(key).toArray();
        for (const QJsonValue& value : list) {
            if (ids.size() >= maxStored)
                break;
            // Entries that are no text or too long are passed over and don't count towards the
            // limit.
            if (value.isString() && value.toString().size() <= maxIdentifierLength)
                ids.push_back(value.toString());
        }
        return ids;
    }
    void save(const QString& key, const QStringList& ids) override
    {
        UserDefaults::standard().setValue(key, QJsonArray::fromStringList(ids));
    }
    void remove(const QString& key) override { UserDefaults::standard().remove(key); }
    QStringList keys() const override { return UserDefaults::standard().keys(); }
};

class MemorySeenStore final : public SeismicSeenStore {
protected:
    QStringList load(const QString& key) const override
    {
        const auto it = m_lists.find(key);
        // An unknown key reads as an empty list, which consumeNewEvents takes for a first load.
        return it == m_lists.end() ? QStringList() : it->second;
    }
    void save(const QString& key, const QStringList& ids) override { m_lists[key] = ids; }
    void remove(const QString& key) override { m_lists.erase(key); }
    QStringList keys() const override
    {
        QStringList out;
        for (const auto& [key, ids] : m_lists)
            out.push_back(key);
        return out;
    }

private:
    std::map<QString, QStringList> m_lists;
};

// The widget's UUID text of a seen key, or empty for another key.
QString widgetOfKey(const QString& key)
{
    if (!key.startsWith(prefix))
        return {};
    const QString rest = key.mid(prefix.size());
    // The UUID has dashes of its own and the feed names have none, so the last dash is the one
    // that parts them. Without a dash past the start the key counts as foreign, and keepOnly
    // leaves it alone.
    const int dash = rest.lastIndexOf(QLatin1Char('-'));
    return dash > 0 ? rest.left(dash) : QString();
}

// Used both for writing keys and for the live set in keepOnly. Another spelling in one of them
// would make every widget look gone.
QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

std::shared_ptr<SeismicSeenStore> SeismicSeenStore::standard()
{
    // One instance for all callers, whereas inMemory makes a fresh one each time.
    static const std::shared_ptr<SeismicSeenStore> store = std::make_shared<DefaultsSeenStore>();
    return store;
}

std::shared_ptr<SeismicSeenStore> SeismicSeenStore::inMemory()
{
    return std::make_shared<MemorySeenStore>();
}

QString SeismicSeenStore::key(const QUuid& widgetID, SeismicFeed feed)
{
    return prefix + uuidText(widgetID) + QLatin1Char('-') + feedName(feed);
}

QSet<QString> SeismicSeenStore::consumeNewEvents(const std::vector<SeismicEvent>& events,
                                                 const QUuid& widgetID, SeismicFeed feed)
{
    const QString k = key(widgetID, feed);
    const QStringList stored = load(k);
    const QSet<QString> seen(stored.begin(), stored.end());
    QSet<QString> current;
    QStringList kept;
    for (const SeismicEvent& event : events) {
        if (current.contains(event.id))
            continue;
        current.insert(event.id);
        if (kept.size() < maxStored)
            kept.push_back(event.id);
    }
    QSet<QString> fresh;
    // An empty list means a first load, where everything would otherwise ripple at once. With a
    // and b stored and b and c current, only c is new; a leaves the list and would count as new if
    // it came back.
    if (!seen.isEmpty())
        fresh = current - seen;
    save(k, kept);
    return fresh;
}

void SeismicSeenStore::removeWidget(const QUuid& widgetID)
{
    // A feed added to the enumeration has to be added here too, or its lists outlive the widget.
    for (SeismicFeed feed : {SeismicFeed::m25Day, SeismicFeed::m10Day, SeismicFeed::m45Week,
                             SeismicFeed::significantWeek})
        remove(key(widgetID, feed));
}

void SeismicSeenStore::keepOnly(const QSet<QUuid>& widgetIDs)
{
    QSet<QString> live;
    for (const QUuid& id : widgetIDs)
        live.insert(uuidText(id));
    // keys() returns a list of its own, so removing entries during the loop doesn't disturb it.
    for (const QString& k : keys()) {
        const QString widget = widgetOfKey(k);
        if (!widget.isEmpty() && !live.contains(widget))
            remove(k);
    }
}

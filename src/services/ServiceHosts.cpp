#include "services/ServiceHosts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace {

QString withoutTrailingSlash(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

bool isWebBase(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The overrides of the file VANTOBEL_HOSTS names, kept until the name or the file changes.
class Overrides {
public:
    QString lookup(const QString& service)
    {
        const QString path = qEnvironmentVariable("VANTOBEL_HOSTS");
        std::lock_guard lock(m_mutex);
        refresh(path);
        return m_hosts.value(service);
    }

private:
    void refresh(const QString& path)
    {
        QDateTime modified;
        qint64 size = -1;
        if (!path.isEmpty()) {
            const QFileInfo info(path);
            if (info.isFile()) {
                modified = info.lastModified();
                size = info.size();
            }
        }
        if (m_loaded && path == m_path && modified == m_modified && size == m_size)
            return;
        m_loaded = true;
        m_path = path;
        m_modified = modified;
        m_size = size;
        m_hosts.clear();
        if (size < 0)
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString base = it.value().toString().trimmed();
            if (isWebBase(base))
                m_hosts.insert(it.key(), withoutTrailingSlash(base));
        }
    }

    std::mutex m_mutex;
    bool m_loaded = false;
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
    QHash<QString, QString> m_hosts;
};

Overrides& overrides()
{
    static Overrides instance;
    return instance;
}

} // namespace

QString ServiceHosts::baseUrl(const QString& service, const QString& defaultBase)
{
    const QString found = overrides().lookup(service);
    return found.isEmpty() ? withoutTrailingSlash(defaultBase) : found;
}

QUrl ServiceHosts::url(const QString& service, const QString& defaultBase, const QString& path)
{
    QUrl url(baseUrl(service, defaultBase));
    QString joined = url.path(QUrl::FullyEncoded);
    while (joined.endsWith(QLatin1Char('/')))
        joined.chop(1);
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    url.setPath(joined + path, QUrl::TolerantMode);
    return url;
}

#include "services/ServiceHosts.h"

#include <QFile>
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
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The overrides of the file VANTOBEL_HOSTS names. The file is small and looked up once per
// fetch, so it is read every time and parsed again only when its bytes change: a time stamp
// would miss two writes within the file system's clock tick.
class Overrides {
public:
    QString lookup(const QString& service)
    {
        const QString path = qEnvironmentVariable("VANTOBEL_HOSTS");
        QByteArray bytes;
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        std::lock_guard lock(m_mutex);
        if (bytes != m_bytes) {
            m_bytes = bytes;
            parse();
        }
        return m_hosts.value(service);
    }

private:
    void parse()
    {
        m_hosts.clear();
        const QJsonObject object = QJsonDocument::fromJson(m_bytes).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString base = it.value().toString().trimmed();
            if (isWebBase(base))
                m_hosts.insert(it.key(), withoutTrailingSlash(base));
        }
    }

    std::mutex m_mutex;
    QByteArray m_bytes;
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

/*
 * Builds a temporary folder tree and points the environment at it for the object's lifetime.
 * Variables are changed through setEnv(), which keeps their earlier state for the destructor, and
 * files are read and written relative to the folder. Code that reads these variables must run
 * after the constructor to see the private home.
 */
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "platform/UserDefaults.h"

TempHome::TempHome()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary home");
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("share"));
    setEnv("VANTOBEL_DATA_DIR", dataDir());
    setEnv("XDG_CONFIG_HOME", configHome());
    setEnv("XDG_DATA_HOME", dataHome());
}

TempHome::~TempHome()
{
    // Preferences written into this home land before it goes, and are then forgotten, so
    // that no write makes the folder again.
    UserDefaults::flush(std::chrono::milliseconds(2000));
    // The folder still exists here: m_dir removes it only after the destructor's body has run.
    UserDefaults::forgetForTesting(m_dir.path());
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void TempHome::setEnv(const char* name, const QString& value)
{
    // Saves once per name, so calling setHosts() twice still restores the value from before the
    // first call.
    if (!m_saved.count(name)) {
        if (qEnvironmentVariableIsSet(name))
            m_saved[name] = qgetenv(name);
        else
            m_saved[name] = std::nullopt;
    }
    qputenv(name, value.toUtf8());
}

QString TempHome::root() const
{
    return m_dir.path();
}

QString TempHome::dataDir() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString TempHome::configHome() const
{
    return m_dir.filePath(QStringLiteral("config"));
}

QString TempHome::dataHome() const
{
    return m_dir.filePath(QStringLiteral("share"));
}

void TempHome::setHosts(const QJsonObject& hosts)
{
    const QString path = m_dir.filePath(QStringLiteral("hosts.json"));
    writeFile(QStringLiteral("hosts.json"), QJsonDocument(hosts).toJson());
    // Set after the file is written, so the variable never names a file that is not there yet.
    setEnv("VANTOBEL_HOSTS", path);
}

void TempHome::writeFile(const QString& relativeToRoot, const QByteArray& bytes) const
{
    const QString path = m_dir.filePath(relativeToRoot);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A short write counts as a failure too, and qFatal ends the whole test program.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray TempHome::readFile(const QString& relativeToRoot) const
{
    QFile f(m_dir.filePath(relativeToRoot));
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

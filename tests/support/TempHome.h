#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

// A private home for one test: the data folder, the XDG config and data homes and the
// service-host override all point into a temporary folder, and are restored afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString root() const;       // the temporary folder itself
    QString dataDir() const;    // VANTOBEL_DATA_DIR
    QString configHome() const; // XDG_CONFIG_HOME
    QString dataHome() const;   // XDG_DATA_HOME

    // Points the named services at base URLs (usually the fixture server) through
    // a VANTOBEL_HOSTS file.
    void setHosts(const QJsonObject& hosts);

    void writeFile(const QString& relativeToRoot, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relativeToRoot) const;

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
    void setEnv(const char* name, const QString& value);
};

#include "MotionPreference.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

MotionPreference::Provider& installedProvider()
{
    static MotionPreference::Provider provider;
    return provider;
}

// Views live on the main thread only, so the cache needs no lock.
std::optional<bool>& cachedDesktopValue()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

bool MotionPreference::reduceMotion()
{
    if (const Provider& provider = installedProvider())
        return provider();
    std::optional<bool>& cached = cachedDesktopValue();
    if (!cached)
        cached = readDesktopSetting();
    return *cached;
}

void MotionPreference::setProvider(Provider provider)
{
    installedProvider() = std::move(provider);
    cachedDesktopValue().reset();
}

bool MotionPreference::parseGSettingsValue(const QString& output)
{
    return output.trimmed() == QLatin1String("false");
}

bool MotionPreference::readDesktopSetting()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return false;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")});
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(500);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    return parseGSettingsValue(QString::fromUtf8(process.readAllStandardOutput()));
}

/*
 * Answers from an installed provider if there is one, else from a cached desktop value. With
 * neither, a call starts reading the desktop setting and returns false; the read's callback fills
 * the cache and emits changed only when motion is to be reduced, since false is what callers were
 * already told.
 */
#include "MotionPreference.h"

#include "platform/GSettings.h"

#include <QCoreApplication>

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

bool& readStarted()
{
    static bool started = false;
    return started;
}

} // namespace

bool MotionPreference::reduceMotion()
{
    if (const Provider& provider = installedProvider())
        return provider();
    if (const std::optional<bool>& cached = cachedDesktopValue())
        return *cached;
    readDesktopSetting();
    return false;
}

MotionPreferenceSignals& MotionPreference::announcer()
{
    static MotionPreferenceSignals instance;
    return instance;
}

void MotionPreference::setProvider(Provider provider)
{
    installedProvider() = std::move(provider);
    cachedDesktopValue().reset();
    readStarted() = false;
}

bool MotionPreference::parseGSettingsValue(const QString& output)
{
    return output.trimmed() == QLatin1String("false");
}

void MotionPreference::readDesktopSetting()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object nothing is marked as started, so a later call tries again.
    if (readStarted() || !app)
        return;
    readStarted() = true;
    GSettings::get(QStringLiteral("org.gnome.desktop.interface"),
                   QStringLiteral("enable-animations"), app,
                   [](const std::optional<QString>& output) {
                       const bool reduce = output && parseGSettingsValue(*output);
                       // A read that gave no output is cached as false too, so the setting is not
                       // asked for again.
                       cachedDesktopValue() = reduce;
                       if (reduce)
                           emit announcer().changed();
                   });
}

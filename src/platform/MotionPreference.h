#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Announces that the desktop's answer arrived and differs from what was assumed.
class MotionPreferenceSignals : public QObject {
    Q_OBJECT
signals:
    void changed();
};

// Whether the user has asked the desktop to keep animations down. Read from GNOME's
// "enable-animations" setting the first time it is asked and kept for the life of the process;
// a desktop without that setting animates. The read never blocks: until the answer arrives
// views animate, and `announcer().changed` tells them when it says otherwise.
class MotionPreference {
public:
    MotionPreference() = delete;

    // True when views should not animate. The first call starts reading the desktop setting.
    static bool reduceMotion();
    static MotionPreferenceSignals& announcer();

    // Replaces where the answer comes from (tests); an empty provider restores the desktop
    // setting, read again on the next call.
    using Provider = std::function<bool()>;
    static void setProvider(Provider provider);

    // What gsettings printed for the boolean key, as reduce-motion: only an explicit "false"
    // (animations off) reduces motion; anything unreadable does not.
    static bool parseGSettingsValue(const QString& output);

private:
    static void readDesktopSetting();
};

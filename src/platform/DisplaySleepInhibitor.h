#pragma once

#include <QString>

#include <memory>

// Keeps the display from dimming or sleeping while something plays full screen. Each inhibit()
// is ended by one release(); a release without a running inhibit does nothing. Main thread.
class DisplaySleepInhibitor {
public:
    virtual ~DisplaySleepInhibitor() = default;

    virtual void inhibit(const QString& reason) = 0;
    virtual void release() = 0;

    // The desktop's screen saver (org.freedesktop.ScreenSaver) on the session bus. Without a
    // bus or a screen saver service nothing is kept awake and nothing fails.
    static std::unique_ptr<DisplaySleepInhibitor> screenSaver();
};

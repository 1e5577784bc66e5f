#pragma once

#include <QString>

// Plays the timer's alarm chimes. The application installs a backend that plays our own
// chimes; tests install a fake that records what was asked for.
class AlarmSound {
public:
    virtual ~AlarmSound() = default;
    // Starts the named chime ("Glass", "Tink") at a volume of 0 to 1; false when there is no
    // such chime.
    virtual bool play(const QString& name, double volume) = 0;
    // The desktop's plain beep, for a missing chime.
    virtual void beep() = 0;
    // Silences every chime this backend has started.
    virtual void stopAll() = 0;
};

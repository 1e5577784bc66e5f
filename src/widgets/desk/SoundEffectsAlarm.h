#pragma once

#include "AlarmSound.h"

// The timer's chimes through the application's sound effects; the desktop's beep for a
// missing one.
class SoundEffectsAlarm : public AlarmSound {
public:
    bool play(const QString& name, double volume) override;
    void beep() override;
    void stopAll() override;
};

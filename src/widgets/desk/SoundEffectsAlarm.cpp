/*
 * Passes chimes to SoundEffects and returns its result, so a caller can beep when it is false.
 */
#include "SoundEffectsAlarm.h"

#include "look/SoundEffects.h"

#include <QApplication>

bool SoundEffectsAlarm::play(const QString& name, double volume)
{
    return SoundEffects::play(name, volume);
}

void SoundEffectsAlarm::beep()
{
    QApplication::beep();
}

void SoundEffectsAlarm::stopAll()
{
    SoundEffects::stopAll();
}

#pragma once

#include <QtPlugin>

class QUrl;

// The audio output of the sound effects, in a module of its own (libvantobel_sound.so) so
// that Qt Multimedia and the sound server's libraries are mapped only once a sound plays.
// Main thread only.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Starts the sound at `source` at a volume of 0 to 1; a playing one starts again. Without
    // an output device it stays silent.
    virtual void play(const QUrl& source, float volume) = 0;
    virtual void stopAll() = 0;
    // Lets go of every sound, before the application object goes.
    virtual void release() = 0;
};

#define VantobelSoundOutput_iid "org.vantobel.SoundOutput/1"
Q_DECLARE_INTERFACE(SoundOutput, VantobelSoundOutput_iid)

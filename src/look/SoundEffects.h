#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The application's short sound effects ("Glass", "Tink", …), our own chimes bundled as WAV
// files and played through QSoundEffect in the sound module, which the first sound loads. A
// machine without an audio device, or without the module, plays nothing and never blocks.
// Main thread only.
class SoundEffects {
public:
    SoundEffects() = delete;

    // The effects that exist, by the names callers use.
    static QStringList names();
    static bool isKnown(const QString& name);
    // Starts the named effect at a volume of 0 to 1 (a playing one starts again); false, and
    // nothing played, for an unknown name or without the sound module.
    static bool play(const QString& name, double volume = 1.0);
    // Stops every effect that plays.
    static void stopAll();

    // Receives every request in place of the audio output while set (tests); empty restores
    // the real output.
    using Player = std::function<void(const QString& name, double volume)>;
    static void setPlayerForTesting(Player player);
    // The bundled file of a name, as a resource path (":/sounds/glass.wav").
    static QString resourcePath(const QString& name);
};

/*
 * Checks the bundled sound effects and the way they are played. The files are read as resources,
 * requests are caught by a test hook, and real playing is checked for not blocking. The last test
 * looks at the process's own memory map to see when the sound libraries are loaded. The hook and
 * the loaded libraries belong to the whole process, so the order of the tests matters to it.
 */
#include "look/SoundEffects.h"
#include "widgets/desk/SoundEffectsAlarm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

TEST(SoundEffectsTest, EveryNamedEffectIsBundledAndSmall)
{
    for (const QString& name : SoundEffects::names()) {
        QFile file(SoundEffects::resourcePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // A WAVE file begins with "RIFF", four bytes of length and "WAVE", twelve bytes in all. A
        // shorter file fails the same check.
        const QByteArray head = file.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.endsWith("WAVE")) << name.toStdString();
        EXPECT_LT(file.size(), 100 * 1024) << name.toStdString();
    }
    EXPECT_FALSE(SoundEffects::isKnown(QStringLiteral("Basso")));
}

TEST(SoundEffectsTest, RequestsGoToTheHookWhileSet)
{
    std::vector<std::pair<QString, double>> played;
    SoundEffects::setPlayerForTesting(
        [&](const QString& name, double volume) { played.emplace_back(name, volume); });
    SoundEffectsAlarm alarm;
    EXPECT_TRUE(alarm.play(QStringLiteral("Glass"), 0.78));
    // An unknown name is refused before it reaches the hook, which is why two requests and not
    // three are counted below.
    EXPECT_FALSE(alarm.play(QStringLiteral("Submarine"), 1));
    EXPECT_TRUE(SoundEffects::play(QStringLiteral("Tink"), 3)); // clamped to 1
    // The hook refers to the local vector, so it is removed before the assertion that could end
    // the test early.
    SoundEffects::setPlayerForTesting({});
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], std::make_pair(QStringLiteral("Glass"), 0.78));
    EXPECT_EQ(played[1], std::make_pair(QStringLiteral("Tink"), 1.0));
}

TEST(SoundEffectsTest, PlayingWithoutAnAudioDeviceNeitherFailsNorBlocks)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(SoundEffects::play(QStringLiteral("Glass"), 0.5));
    // Lets work queued by the sound call run, so that a delay there counts towards the 2000 ms
    // too.
    QCoreApplication::processEvents();
    SoundEffects::stopAll();
    QCoreApplication::processEvents();
    EXPECT_LT(clock.elapsed(), 2000);
}

namespace {

// On Linux this file lists the libraries mapped into the process by path. If it cannot be opened
// the answer is false.
bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

// Qt Multimedia and the sound server's libraries come with the sound module, which the first
// sound loads: a run that plays nothing maps none of them.
TEST(SoundEffectsTest, QtMultimediaIsMappedOnlyOnceASoundPlays)
{
    // Another test of this process may have played already.
    if (!mapped("libvantobel_sound.so")) {
        EXPECT_FALSE(mapped("libQt6Multimedia.so"));
        SoundEffects::stopAll(); // stops nothing and loads nothing
        EXPECT_FALSE(mapped("libvantobel_sound.so"));
    }
    EXPECT_TRUE(SoundEffects::play(QStringLiteral("Tink"), 0.1));
    EXPECT_TRUE(mapped("libvantobel_sound.so"));
    EXPECT_TRUE(mapped("libQt6Multimedia.so"));
    SoundEffects::stopAll();
}

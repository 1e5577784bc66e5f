#include "SoundEffects.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

// The bundled files live in the interface library, a static library: their registration has
// to be asked for, once, before the first lookup.
static void registerBundledResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

SoundEffects::Player& testPlayer()
{
    static SoundEffects::Player player;
    return player;
}

// One loaded effect per name, kept for the life of the application.
QHash<QString, QSoundEffect*>& loaded()
{
    static QHash<QString, QSoundEffect*> effects;
    return effects;
}

} // namespace

QStringList SoundEffects::names()
{
    return {QStringLiteral("Glass"), QStringLiteral("Tink")};
}

bool SoundEffects::isKnown(const QString& name)
{
    return names().contains(name);
}

QString SoundEffects::resourcePath(const QString& name)
{
    registerBundledResources();
    return QStringLiteral(":/sounds/") + name.toLower() + QStringLiteral(".wav");
}

bool SoundEffects::play(const QString& name, double volume)
{
    if (!isKnown(name))
        return false;
    volume = std::clamp(volume, 0.0, 1.0);
    if (testPlayer()) {
        testPlayer()(name, volume);
        return true;
    }
    if (!QFile::exists(resourcePath(name)))
        return false;
    QSoundEffect*& effect = loaded()[name];
    if (!effect) {
        static const bool cleanup = [] {
            // Gone before the application object is: their audio threads still need it.
            qAddPostRoutine([] {
                qDeleteAll(loaded());
                loaded().clear();
            });
            return true;
        }();
        Q_UNUSED(cleanup);
        effect = new QSoundEffect;
        effect->setSource(QUrl(QStringLiteral("qrc") + resourcePath(name)));
    }
    effect->setVolume(float(volume));
    // Without an output device the effect reports an error and stays silent.
    effect->play();
    return true;
}

void SoundEffects::stopAll()
{
    for (QSoundEffect* effect : std::as_const(loaded()))
        effect->stop();
}

void SoundEffects::setPlayerForTesting(Player player)
{
    testPlayer() = std::move(player);
}

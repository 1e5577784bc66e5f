#include "SoundPlugin.h"

#include <QSoundEffect>

SoundPlugin::~SoundPlugin()
{
    release();
}

void SoundPlugin::play(const QUrl& source, float volume)
{
    QSoundEffect*& effect = m_effects[source];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(source);
    }
    effect->setVolume(volume);
    // Without an output device the effect reports an error and stays silent.
    effect->play();
}

void SoundPlugin::stopAll()
{
    for (QSoundEffect* effect : std::as_const(m_effects))
        effect->stop();
}

void SoundPlugin::release()
{
    qDeleteAll(m_effects);
    m_effects.clear();
}

#pragma once

#include "look/SoundOutput.h"

#include <QHash>
#include <QObject>
#include <QUrl>

class QSoundEffect;

// The sound effects' output on QSoundEffect: one loaded effect per source, kept until released.
class SoundPlugin final : public QObject, public SoundOutput {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VantobelSoundOutput_iid)
    Q_INTERFACES(SoundOutput)
public:
    ~SoundPlugin() override;

    void play(const QUrl& source, float volume) override;
    void stopAll() override;
    void release() override;

private:
    QHash<QUrl, QSoundEffect*> m_effects;
};

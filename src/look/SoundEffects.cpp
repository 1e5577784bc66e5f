#include "SoundEffects.h"

#include "SoundOutput.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QPluginLoader>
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

constexpr const char* moduleFileName = "libvantobel_sound.so";

// The output module, from next to the executable or else the build's folder; none, with one
// warning, when it is missing or broken.
SoundOutput* loadOutput()
{
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef VANTOBEL_SOUND_MODULE_DIR
    const QString built = QStringLiteral(VANTOBEL_SOUND_MODULE_DIR);
    if (!folders.contains(built))
        folders << built;
#endif
    const QString path = AppPaths::firstFileIn(folders, QString::fromLatin1(moduleFileName));
    if (path.isEmpty()) {
        qWarning("Sound module %s not found in %s; sounds stay silent", moduleFileName,
                 qPrintable(folders.join(QStringLiteral(", "))));
        return nullptr;
    }
    // Kept loaded for the rest of the run.
    auto* loader = new QPluginLoader(path);
    auto* sound = qobject_cast<SoundOutput*>(loader->instance());
    if (!sound) {
        qWarning("Sound module %s did not load: %s; sounds stay silent", qPrintable(path),
                 qPrintable(loader->errorString()));
        delete loader;
        return nullptr;
    }
    return sound;
}

struct Module {
    bool tried = false;
    SoundOutput* output = nullptr;
};

Module& module()
{
    static Module loaded;
    return loaded;
}

// Loaded on the first sound, and the same answer after.
SoundOutput* output()
{
    Module& m = module();
    if (!m.tried) {
        m.tried = true;
        m.output = loadOutput();
        // The effects go before the application object does: their audio threads still need
        // it.
        if (m.output)
            qAddPostRoutine([] { module().output->release(); });
    }
    return m.output;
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
    if (!QFile::exists(resourcePath(name)) || !QCoreApplication::instance())
        return false;
    SoundOutput* sound = output();
    if (!sound)
        return false;
    sound->play(QUrl(QStringLiteral("qrc") + resourcePath(name)), float(volume));
    return true;
}

void SoundEffects::stopAll()
{
    // Nothing plays before the first sound has loaded the module.
    if (SoundOutput* sound = module().output)
        sound->stopAll();
}

void SoundEffects::setPlayerForTesting(Player player)
{
    testPlayer() = std::move(player);
}

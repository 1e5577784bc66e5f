/*
 * Finds the web engine plugin on disk, loads it and hands out its WebEngine interface, or a text
 * for the user when that fails. loadFrom() chains the two steps: open() locates and loads the
 * library, instantiate() asks it for the interface. shared() runs this at most once and keeps the
 * outcome in a function-local state, which ScopedOverride can cover for a while.
 */
#include "WebEngineModule.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>
#include <QtGlobal>

#include <utility>

namespace {

QString missingText()
{
    return QStringLiteral("Web pages can't be shown: the web engine module is missing.");
}

QString brokenText()
{
    return QStringLiteral("Web pages can't be shown: the web engine module couldn't be loaded.");
}

struct State {
    // Holds a failure as well as a success, so a failed load is not tried again by shared().
    std::optional<WebEngineModule::Loaded> loaded; // the module is never unloaded
    std::optional<WebEngineModule::Loaded> override;
};

State& state()
{
    static State instance;
    return instance;
}

// Set only while open() has its filter installed; a Qt message handler is a plain function and
// cannot capture the one it forwards to.
QtMessageHandler previousHandler = nullptr;

// Loaded after the application exists, the engine says once that it could not share OpenGL
// contexts with it. That is the intended state: the module then starts the engine in
// software.
void quietAboutLateStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

QString executableFolder()
{
    // Before the application object exists it cannot say where the executable is.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Dropping the last path section leaves the folder: /opt/demo/bin/tool gives /opt/demo/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

// The loaded module, or none with the user's text in error.
QPluginLoader* open(const QStringList& folders, QString* error)
{
    const QString path =
        AppPaths::firstFileIn(folders, QString::fromLatin1(WebEngineModule::fileName));
    if (path.isEmpty()) {
        qWarning("Web engine module %s not found in %s", WebEngineModule::fileName,
                 qPrintable(folders.join(QStringLiteral(", "))));
        *error = missingText();
        return nullptr;
    }
    auto* loader = new QPluginLoader(path);
    const bool late = QCoreApplication::instance() != nullptr;
    if (late)
        previousHandler = qInstallMessageHandler(&quietAboutLateStart);
    // The filter covers this call alone, and the former handler is back before a failure is logged
    // below.
    const bool loaded = loader->load();
    if (late) {
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
    }
    if (!loaded) {
        qWarning("Web engine module %s did not load: %s", qPrintable(path),
                 qPrintable(loader->errorString()));
        delete loader;
        *error = brokenText();
        return nullptr;
    }
    return loader;
}

WebEngineModule::Loaded instantiate(QPluginLoader* loader)
{
    // The cast compares the interface id, so a plugin with a different id gives null, as does one
    // without an instance; both end in the broken-module text.
    if (auto* engine = qobject_cast<WebEngine*>(loader->instance()))
        return {engine, {}};
    qWarning("Web engine module %s is not one of this build: %s", qPrintable(loader->fileName()),
             qPrintable(loader->errorString()));
    return {nullptr, brokenText()};
}

} // namespace

QStringList WebEngineModule::searchFolders()
{
    QStringList folders{executableFolder()};
#ifdef VANTOBEL_WEBENGINE_MODULE_DIR
    const QString built = QStringLiteral(VANTOBEL_WEBENGINE_MODULE_DIR);
    // When the program runs from the build folder itself, this keeps that folder from being listed
    // twice.
    if (!folders.contains(built))
        folders << built;
#endif
    return folders;
}

WebEngineModule::Loaded WebEngineModule::loadFrom(const QStringList& folders)
{
    QString error;
    QPluginLoader* loader = open(folders, &error);
    if (!loader)
        return {nullptr, error};
    return instantiate(loader);
}

const WebEngineModule::Loaded& WebEngineModule::shared()
{
    State& s = state();
    // Checked before the cache, so under an override the real module is not loaded from here.
    if (s.override)
        return *s.override;
    if (!s.loaded)
        s.loaded = loadFrom(searchFolders());
    return *s.loaded;
}

// Saves the override it replaces, so scopes can nest if they end in reverse order. References that
// shared() returned under this override must not be used after it ends.
WebEngineModule::ScopedOverride::ScopedOverride(Loaded loaded)
    : m_previous(std::exchange(state().override, std::move(loaded)))
{
}

WebEngineModule::ScopedOverride::~ScopedOverride()
{
    state().override = std::move(m_previous);
}

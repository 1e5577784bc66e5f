#pragma once

#include "web/WebPage.h"

#include <QString>
#include <QStringList>

#include <optional>

// Finds and loads the web engine module. Nothing calls this until a web page is about to be
// shown, so a run that shows none never maps the engine.
namespace WebEngineModule {

inline constexpr const char* fileName = "libvantobel_webengine.so";

struct Loaded {
    WebEngine* engine = nullptr;
    QString error; // fit for the user; set when there is no engine
};

// Where the module is looked for, in order: next to the executable, then the folder the build
// put it in (which is where test programs find it).
QStringList searchFolders();

// Loads the module from the first folder that holds one. Why it failed goes to the log once.
Loaded loadFrom(const QStringList& folders);

// The module of this run: loaded on the first call, and the same answer after.
const Loaded& shared();

// While one lives, shared() gives its answer instead (for tests of what callers show).
class ScopedOverride {
public:
    explicit ScopedOverride(Loaded loaded);
    ~ScopedOverride();
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    std::optional<Loaded> m_previous;
};

} // namespace WebEngineModule

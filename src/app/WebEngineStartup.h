#pragma once

#include <QString>

// Whether the web engine starts with the application, decided before the application object
// exists. The engine is a module of its own; loaded, it makes the application create a shared
// OpenGL context as it starts (on a machine without a GPU that is Mesa's software renderer:
// tens of megabytes and thirty threads), and that context cannot be added later. So the
// dashboard file is looked at first: with a web tile on any board the module is loaded now and
// the engine draws through OpenGL; without one neither the engine nor OpenGL is set up, and a
// web page opened later in the run (a new web tile, the guide) loads the module then and is
// composited in software, until the next start.
namespace WebEngineStartup {

// Whether the dashboard file at the path holds a web widget on any board. A missing or
// unreadable file holds none.
bool dashboardHoldsWebTile(const QString& path);

// The dashboard file of this user (the data folder's "dashboard.json").
QString dashboardPath();

// Call before the QApplication is made: loads the engine with OpenGL, or chooses software
// drawing, as above. Returns whether the engine was loaded.
bool prepare();
// Call right after the QApplication is made: what prepare() set for the platform plugin is
// taken back, so that programs started from here inherit none of it.
void finish();

} // namespace WebEngineStartup

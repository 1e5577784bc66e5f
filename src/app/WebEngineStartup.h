#pragma once

#include <QString>

// How the web engine will draw, decided before the application object exists. Linking the
// web engine makes the application create a shared OpenGL context as it starts (on a machine
// without a GPU that is Mesa's software renderer: tens of megabytes and thirty threads), and
// that context cannot be added later. So the dashboard file is looked at first: with a web
// tile on any board the engine draws through OpenGL as before; without one no OpenGL is set
// up, and a web page opened later in the run (a new web tile, the guide) is composited in
// software instead, until the next start.
namespace WebEngineStartup {

// Whether the dashboard file at the path holds a web widget on any board. A missing or
// unreadable file holds none.
bool dashboardHoldsWebTile(const QString& path);

// The dashboard file of this user (the data folder's "dashboard.json").
QString dashboardPath();

// Call before the QApplication is made: chooses OpenGL or software drawing as above. Returns
// whether OpenGL was kept.
bool prepare();
// Call right after the QApplication is made: what prepare() set for the platform plugin is
// taken back, so that programs started from here inherit none of it.
void finish();

} // namespace WebEngineStartup

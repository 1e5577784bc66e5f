#pragma once

// How the platform plugin starts, decided before the application object exists. The web
// engine is a module of its own, loaded only when a web page first comes into sight, and so
// always after the application started: it then composites in software and needs no OpenGL
// from the application. Setting up OpenGL for the windows would cost tens of megabytes and
// a bundle of threads (Mesa's software renderer on a machine without a GPU) for nothing.
namespace WebEngineStartup {

// Call before the QApplication is made: the X11 plugin is told to set up no OpenGL
// integration (a choice of the user's own stands).
void prepare();
// Call right after the QApplication is made: what prepare() set for the platform plugin is
// taken back, so that programs started from here inherit none of it.
void finish();

} // namespace WebEngineStartup

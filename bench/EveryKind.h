#pragma once

#include "model/Dashboard.h"

#include <QDir>
#include <QString>

#include <vector>

// One widget of each of the 45 kinds, with the settings of the end-to-end boards
// (tests/fixtures/e2e/), reading from the providers' stand-in at `base` (bench/FixtureHost).
namespace EveryKind {

// In the order boards are filled with them: a fixture board at a time in turn, so that every
// size mixes the families, and the first 40 are 40 kinds. The five that come last are variants
// of kinds before them (the fleet's counters and intelligence, the data template, Spotify's
// search) and the web page, which brings the browser engine.
std::vector<WidgetSpec> widgets(const QString& base);

// The shipped earthquake data widget the template kind shows, reading the stand-in's copy of
// its feed, in the data folder's "Widgets".
bool writeTemplate(const QDir& folder, const QString& base);

} // namespace EveryKind

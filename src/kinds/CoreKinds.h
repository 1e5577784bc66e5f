#pragma once

#include "store/DashboardStore.h"

// Registers the core descriptor of every kind, one call per family; a later call does
// nothing. The app, the test programs, the benchmarks and the fuzz targets call it at start,
// before anything reads a kind.
void registerAllCoreKinds();

// Fills in what the store takes from the families (the front-page check, the word decks and
// the fortune of a day) where `dependencies` leaves it empty.
void fillFamilyDependencies(DashboardStore::Dependencies& dependencies);

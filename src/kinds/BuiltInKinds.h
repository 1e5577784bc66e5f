#pragma once

// The kinds built into the app itself: their services live in services/, their tiles in tiles/.
void registerBuiltInKinds();

#pragma once

// The desk tools: focus timer, task list and calculator; they keep their content in the tile.
void registerDeskKinds();

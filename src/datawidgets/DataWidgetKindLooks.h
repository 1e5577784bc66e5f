#pragma once

// Adds the look of data widgets, whose tiles are drawn from the definitions they name.
void registerDataWidgetKindLooks();

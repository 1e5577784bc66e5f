#pragma once

// Adds the looks of the widgets the user defines: custom JSON widgets, and data widgets,
// whose tiles are drawn from the definitions they name.
void registerDataWidgetKindLooks();

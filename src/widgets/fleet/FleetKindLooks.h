#pragma once

// Adds the looks of the fleet kinds: the four Brenit widgets and the Tamsholt hub.
void registerFleetKindLooks();

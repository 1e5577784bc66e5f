#pragma once

// Adds the looks of the sky kinds: next launch, art of the day, overhead, earth, aurora and
// the almanac.
void registerSkyKindLooks();

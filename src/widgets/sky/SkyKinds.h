#pragma once

// Sky and space: the next launch, the artwork of the day, aircraft overhead, the Earth, the aurora
// and the almanac.
void registerSkyKinds();

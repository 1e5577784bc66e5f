#pragma once

// Adds the looks of the kinds whose tiles are built in: weather, moon, air, calendar,
// headlines, markets, crypto, currency, this computer, clock, quick links and web.
void registerBuiltInKindLooks();

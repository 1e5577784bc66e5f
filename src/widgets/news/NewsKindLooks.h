#pragma once

// Adds the looks of the news kinds: the news wire and on this day.
void registerNewsKindLooks();

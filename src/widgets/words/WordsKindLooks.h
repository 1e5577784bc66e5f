#pragma once

// Adds the look of the word of the day.
void registerWordsKindLooks();

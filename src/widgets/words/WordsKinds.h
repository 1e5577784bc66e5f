#pragma once

// The word of the day.
void registerWordsKinds();

#pragma once

// Adds the looks of the music kinds: now playing and the music search.
void registerMusicKindLooks();

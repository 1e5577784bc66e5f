#pragma once

// The music player's now-playing tile and the track search.
void registerMusicKinds();

#pragma once

// Adds the looks of the fun kinds: horoscope, tarot, animal of the day, fortune cookie and
// magic eight ball.
void registerFunKindLooks();

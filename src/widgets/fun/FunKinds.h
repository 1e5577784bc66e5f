#pragma once

// Horoscope, tarot, the animal of the day, the fortune cookie and the magic 8-ball.
void registerFunKinds();

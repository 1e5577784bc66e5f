#pragma once

// On this day and the news wire.
void registerNewsKinds();

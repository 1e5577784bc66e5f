#pragma once

// Adds the look of the Hacker News front page.
void registerHackerNewsKindLooks();

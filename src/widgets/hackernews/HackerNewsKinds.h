#pragma once

// The Hacker News front page.
void registerHackerNewsKinds();

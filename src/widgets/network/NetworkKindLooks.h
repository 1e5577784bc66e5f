#pragma once

// Adds the looks of the network kinds: the network status and the network lookup.
void registerNetworkKindLooks();

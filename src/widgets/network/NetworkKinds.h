#pragma once

// The network status tile and the address lookup.
void registerNetworkKinds();

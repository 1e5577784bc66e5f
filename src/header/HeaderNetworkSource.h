#pragma once

#include "model/NetworkConfig.h"
#include "model/NetworkTypes.h"

#include <functional>

// Where the header's network line comes from. A source blocks, runs on a worker thread and
// always answers with a reading; it never throws.
using HeaderNetworkFetch = std::function<NetworkSnapshot(const NetworkConfig&)>;

namespace HeaderNetworkSource {

// The settings the header asks with: its fixed check target and the public address only.
NetworkConfig headerConfig();

// A reading of connectivity alone (tests and fallbacks): no latency and no address.
NetworkSnapshot connectivityOnly(const NetworkConfig& config, bool online);

} // namespace HeaderNetworkSource

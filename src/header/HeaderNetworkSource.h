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

// The reading the header can take on its own: whether the desktop reports the machine online.
// It measures no latency and looks up no address, so those stay empty. `online` is read on the
// main thread before the work starts and handed in.
NetworkSnapshot connectivityOnly(const NetworkConfig& config, bool online);

// Whether the desktop's network backend reports a connection to the internet. Loads the backend
// once; main thread only. True when no backend is available, so that a missing backend never
// shows the machine as offline.
bool desktopReportsOnline();

} // namespace HeaderNetworkSource

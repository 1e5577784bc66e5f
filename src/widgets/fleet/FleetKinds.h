#pragma once

// The fleet-security server's four widgets and the fleet-posture hub.
void registerFleetKinds();

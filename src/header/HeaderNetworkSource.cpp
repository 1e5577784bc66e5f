/*
 * Builds the settings for the header's network line and a plain online/offline reading stamped
 * with the current time.
 */
#include "HeaderNetworkSource.h"

#include <QDateTime>

namespace HeaderNetworkSource {

NetworkConfig headerConfig()
{
    NetworkConfig config;
    config.target = NetworkConfig::defaultTarget();
    config.refreshSeconds = 30;
    config.showsPublicIP = true;
    config.showsWiFi = false;
    config.showsDNS = false;
    config.showsVPN = false;
    return config;
}

NetworkSnapshot connectivityOnly(const NetworkConfig& config, bool online)
{
    NetworkSnapshot snapshot;
    snapshot.connection = online ? QStringLiteral("Network") : QStringLiteral("Offline");
    // Nothing is pinged here, so loss is 100 even when online is true; connectivity is read from
    // the online flag.
    snapshot.loss = 100;
    snapshot.online = online;
    snapshot.target = config.target;
    snapshot.showsPublicIP = config.showsPublicIP;
    snapshot.showsWiFi = config.showsWiFi;
    snapshot.showsDNS = config.showsDNS;
    snapshot.showsVPN = config.showsVPN;
    snapshot.updated = QDateTime::currentDateTimeUtc();
    return snapshot;
}

} // namespace HeaderNetworkSource

#pragma once

#include "look/SettingsEditor.h"
#include "model/NetworkConfig.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The network status widget's ping target, refresh interval and the lines the tile shows.
class NetworkEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit NetworkEditor(const NetworkConfig& config);
    // The target is kept only when it is an address or a host name; anything else (an option
    // such as "-f" included) pings the default resolver.
    void apply(WidgetConfig& config) override;

    static const std::vector<qint64>& refreshSeconds();

    QLineEdit* targetField() const { return m_target; }
    QComboBox* refreshPopup() const { return m_refresh; }
    QCheckBox* publicIPCheck() const { return m_publicIP; }
    QCheckBox* wifiCheck() const { return m_wifi; }
    QCheckBox* dnsCheck() const { return m_dns; }
    QCheckBox* vpnCheck() const { return m_vpn; }

private:
    QLineEdit* m_target;
    QComboBox* m_refresh;
    QCheckBox* m_publicIP;
    QCheckBox* m_wifi;
    QCheckBox* m_dns;
    QCheckBox* m_vpn;
};

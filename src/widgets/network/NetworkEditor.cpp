/*
 * Builds the settings form for the network widget from a NetworkConfig and writes the edited
 * values back into a WidgetConfig. The constructor fills the controls, and apply later reads them.
 * The two meet in refreshSeconds, the list that gives each entry of the refresh popup its value in
 * seconds.
 */
#include "NetworkEditor.h"

#include "look/EditorKit.h"
#include "look/FormKit.h"
#include "look/HairlineView.h"
#include "widgets/network/NetworkService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// A blank or whitespace-only target is shown as the default target, so the field doesn't open
// empty.
NetworkEditor::NetworkEditor(const NetworkConfig& config)
    : m_target(FormKit::input(config.target.trimmed().isEmpty() ? NetworkConfig::defaultTarget()
                                                                : config.target.trimmed(),
                              QStringLiteral("1.1.1.1 or example.com"))),
      m_refresh(EditorKit::popup({QStringLiteral("15 seconds"), QStringLiteral("30 seconds"),
                                  QStringLiteral("1 minute"), QStringLiteral("2 minutes"),
                                  QStringLiteral("5 minutes")})),
      m_publicIP(
          EditorKit::checkbox(QStringLiteral("Show public IP and ISP"), config.showsPublicIP)),
      m_wifi(
          EditorKit::checkbox(QStringLiteral("Show Wi\u2011Fi band and signal"), config.showsWiFi)),
      m_dns(EditorKit::checkbox(QStringLiteral("Show DNS resolver"), config.showsDNS)),
      m_vpn(EditorKit::checkbox(QStringLiteral("Show VPN state"), config.showsVPN))
{
    m_target->setFixedWidth(280);
    // The popup holds labels only, so its index is the link to the seconds: index 2 is "1 minute"
    // and 60.
    m_refresh->setCurrentIndex(EditorKit::presetIndex(refreshSeconds(), config.refreshSeconds));

    QVBoxLayout* stack = EditorKit::formStack(this, 9);
    EditorKit::addCaption(stack, QStringLiteral("Check target"));
    EditorKit::add(stack, m_target);
    EditorKit::addHint(stack, QStringLiteral("An IP address or hostname. Five pings are sent "
                                             "from this computer."));
    EditorKit::gap(stack, 17);
    EditorKit::addCaption(stack, QStringLiteral("Refresh"));
    EditorKit::add(stack, m_refresh);
    EditorKit::gap(stack, 17);
    auto* line = new HairlineView;
    line->setFixedHeight(1);
    EditorKit::addFull(stack, line);
    EditorKit::gap(stack, 14);
    EditorKit::addCaption(stack, QStringLiteral("Show"));
    for (QCheckBox* check : {m_publicIP, m_wifi, m_dns, m_vpn})
        EditorKit::add(stack, check);
    EditorKit::addHint(stack, QStringLiteral("Public IP and ISP are cached for 15 minutes. No "
                                             "speed test is run unless you add one later."));
}

// Must keep the same length and order as the popup labels in the constructor. Adding or moving an
// interval in one place only would make the form show one time and save another.
const std::vector<qint64>& NetworkEditor::refreshSeconds()
{
    static const std::vector<qint64> seconds{15, 30, 60, 120, 300};
    return seconds;
}

// Starts from a fresh NetworkConfig and replaces config.network as a whole, so nothing from the
// previous network settings carries over except what the controls hold.
void NetworkEditor::apply(WidgetConfig& config)
{
    NetworkConfig network;
    // The typed text goes through pingTarget, so the stored target is that function's result and
    // not the raw field content.
    network.target = NetworkService::pingTarget(m_target->text());
    network.refreshSeconds = EditorKit::selected(m_refresh, refreshSeconds());
    network.showsPublicIP = m_publicIP->isChecked();
    network.showsWiFi = m_wifi->isChecked();
    network.showsDNS = m_dns->isChecked();
    network.showsVPN = m_vpn->isChecked();
    config.network = network;
}

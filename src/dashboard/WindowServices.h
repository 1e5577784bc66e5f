#pragma once

#include "header/MenuSummary.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// The active board summed up for the status-bar item's menu, from the board's widgets in
// order: the last weather widget's line and place, the last stocks widget's quotes, and whether
// any of them is stale. Widgets without data are passed over.
MenuSummary
buildMenuSummary(const std::vector<WidgetSpec>& widgets,
                 const std::function<const WidgetPayload*(const QUuid&)>& payload,
                 const std::function<std::optional<QDateTime>(const QUuid&)>& staleSince);

// The fleet-security server's shared host and key, which the application keeps beside each
// widget's own and fills from the widgets while they are missing.
namespace BrenitCredentials {

inline constexpr const char* keychainService = "com.korrim.vantobel.brenit";
inline constexpr const char* sharedAccount = "shared";
inline constexpr const char* sharedHostKey = "BrenitSharedHost";

// The kinds that share the credentials.
bool isFleetServerKind(WidgetKind kind);
// The kinds whose loads read the shared key: the fleet-server kinds and the timeline, whose
// editor also saves the shared key.
bool readsSharedKey(WidgetKind kind);

// A host as the services use it: trimmed, one trailing "/" dropped.
QString normalizedHost(const QString& host);

// Where the shared and the per-widget values are kept; replaceable for tests.
struct Storage {
    std::function<QString()> sharedHost;
    std::function<void(const QString&)> setSharedHost;
    std::function<std::optional<QString>(const QString& account)> key;
    std::function<void(const QString& value, const QString& account)> setKey;

    // The user defaults and the desktop keyring.
    static Storage standard();
};

// Fills what is missing of the shared host and key. Both come from one and the same widget,
// the first fleet widget that has a host, so that one server's key never goes to another
// server; the key is taken only when that widget also has a key of its own. The key only
// moves between keychain items.
void adoptIfNeeded(const std::vector<WidgetSpec>& widgets, const Storage& storage);

} // namespace BrenitCredentials

#pragma once

#include "model/BrenitTypes.h"
#include "platform/Keychain.h"

#include <QString>
#include <QUuid>

#include <optional>

// Where the fleet-security widgets find their server: one shared host in the user defaults,
// one shared API key and one key per widget in the keychain. Nothing is kept in memory: every
// read goes to the stores, so a change applies to the next fetch.
//
// Each key is bound to the origin of the host it was saved with (recorded beside it in the
// user defaults, see FleetRequest::keyOrigin) and is never sent anywhere else.
namespace BrenitSettings {

inline const QString keychainService = QStringLiteral("com.korrim.vantobel.brenit");
inline const QString sharedAccount = QStringLiteral("shared");
inline const QString sharedHostKey = QStringLiteral("BrenitSharedHost");
inline const QString removedKeysKey = QStringLiteral("BrenitRemovedKeys");

// The stored shared host, or empty.
QString sharedHost();
// Stores the host trimmed; an empty one removes the shared host.
void setSharedHost(const QString& host);

// The shared key when one is stored and not empty.
std::optional<QString> sharedAPIKey();
// The widget's own key as stored (possibly empty).
std::optional<QString> widgetAPIKey(const QUuid& widgetID);
// A keychain account's stored key as it is, for the window's credential adoption.
std::optional<QString> storedKey(const QString& account);

// A present, non-empty key is stored for `origin`; an absent or empty one deletes the item.
// False when the keychain refused: the earlier key and its origin are then kept.
[[nodiscard]] bool setSharedAPIKey(const std::optional<QString>& key, const QString& origin);
[[nodiscard]] bool setAPIKey(const std::optional<QString>& key, const QUuid& widgetID,
                             const QString& origin);
[[nodiscard]] bool storeKey(const QString& account, const std::optional<QString>& key,
                            const QString& origin);

// Whether the user removed this widget's key in its settings. Such a widget sends no key, also
// once a shared key is stored again (the window adopts one from another widget's own copy for
// the widgets that never had a key), until its settings store a key for it again. The record
// is no secret: it lives in the user defaults.
bool keyRemoved(const QUuid& widgetID);
void setKeyRemoved(const QUuid& widgetID, bool removed);
// Whether a widget other than `widgetID` had its key removed.
bool keyRemovedElsewhere(const QUuid& widgetID);

// The host a fetch uses: the shared host exactly as stored when there is one, else the
// widget's own host trimmed with one trailing "/" removed.
QString resolvedHost(const BrenitConfig& config);

// The key a request to `origin` carries: none when the widget's key was removed; else the
// shared key, else the widget's own, each only when it was saved for that origin. A key saved
// before origins were recorded is bound, when first found, to the origin of the host it is stored
// with (the shared key without a shared host: to `origin`), and that origin is recorded.
// `elsewhere` tells that a key is stored but belongs to another server.
// `waiting`: the keyring did not answer in time, so whether a key is stored is not known.
struct KeyChoice {
    enum class Source { none, shared, own };
    Source source = Source::none;
    QString key;
    bool elsewhere = false;
    bool waiting = false;
    bool noKeyring = false; // a key was saved, and no keyring runs to read it from
};
// Waits for the keyring: worker threads only.
KeyChoice keyFor(const BrenitConfig& config, const QUuid& widgetID, const QString& origin);
// The same from the two keychain readings, shared key first.
KeyChoice keyFrom(const Keychain::Reading& shared, const Keychain::Reading& own,
                  const BrenitConfig& config, const QUuid& widgetID, const QString& origin);

} // namespace BrenitSettings

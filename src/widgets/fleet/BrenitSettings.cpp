/*
 * Stores the Brenit host and API keys and decides which key, if any, may go with a request. The
 * shared host in UserDefaults outranks the widget's own; keys are in the Keychain, under one
 * shared account and one account per widget. keyFor reads them and leaves the verdict to keyFrom,
 * which releases a key only to the origin it is bound to. A list in UserDefaults marks widgets
 * whose key was removed, and these get no key.
 */
#include "BrenitSettings.h"

#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "widgets/fleet/FleetRequest.h"

#include <QJsonArray>

#include <algorithm>

namespace BrenitSettings {

QString sharedHost()
{
    return UserDefaults::standard().stringValue(sharedHostKey).value_or(QString());
}

void setSharedHost(const QString& host)
{
    const QString text = host.trimmed();
    // A blank host removes the entry, so resolvedHost falls back to the widget's host.
    if (text.isEmpty())
        UserDefaults::standard().remove(sharedHostKey);
    else
        UserDefaults::standard().setString(sharedHostKey, text);
}

std::optional<QString> sharedAPIKey()
{
    std::optional<QString> key = Keychain::value(sharedAccount, keychainService);
    if (key && key->isEmpty())
        return std::nullopt;
    return key;
}

std::optional<QString> widgetAPIKey(const QUuid& widgetID)
{
    return Keychain::value(FleetRequest::account(widgetID), keychainService);
}

std::optional<QString> storedKey(const QString& account)
{
    return Keychain::value(account, keychainService);
}

// The origin goes along with the key because keyFrom later compares it with the origin of the
// request.
bool storeKey(const QString& account, const std::optional<QString>& key, const QString& origin)
{
    return FleetRequest::storeKey(keychainService, account, key, origin);
}

bool setSharedAPIKey(const std::optional<QString>& key, const QString& origin)
{
    return storeKey(sharedAccount, key, origin);
}

bool setAPIKey(const std::optional<QString>& key, const QUuid& widgetID, const QString& origin)
{
    return storeKey(FleetRequest::account(widgetID), key, origin);
}

namespace {

QJsonArray removedKeys()
{
    return UserDefaults::standard().value(removedKeysKey).toArray();
}

} // namespace

bool keyRemoved(const QUuid& widgetID)
{
    return removedKeys().contains(FleetRequest::account(widgetID));
}

void setKeyRemoved(const QUuid& widgetID, bool removed)
{
    const QString account = FleetRequest::account(widgetID);
    QJsonArray accounts = removedKeys();
    if (accounts.contains(account) == removed)
        return;
    if (removed) {
        accounts.append(account);
    } else {
        // Runs backwards because removeAt shifts the later entries down, and goes on after a match
        // so that duplicates go too.
        for (qsizetype i = accounts.size() - 1; i >= 0; --i) {
            if (accounts.at(i).toString() == account)
                accounts.removeAt(i);
        }
    }
    const UserDefaults defaults = UserDefaults::standard();
    if (accounts.isEmpty())
        defaults.remove(removedKeysKey);
    else
        defaults.setValue(removedKeysKey, accounts);
}

bool keyRemovedElsewhere(const QUuid& widgetID)
{
    const QString account = FleetRequest::account(widgetID);
    const QJsonArray accounts = removedKeys();
    return std::any_of(accounts.begin(), accounts.end(),
                       [&](const QJsonValue& entry) { return entry.toString() != account; });
}

QString resolvedHost(const BrenitConfig& config)
{
    const QString shared = sharedHost();
    if (!shared.isEmpty())
        return shared;
    return FleetRequest::normalizedHost(config.host);
}

KeyChoice keyFor(const BrenitConfig& config, const QUuid& widgetID, const QString& origin)
{
    // Comes before any Keychain read: a widget marked as removed does not get the shared key
    // either.
    if (keyRemoved(widgetID))
        return {};
    const Keychain::Reading shared = Keychain::read(sharedAccount, keychainService);
    if (shared.result == Keychain::Result::NoAnswer)
        return {KeyChoice::Source::none, QString(), false, true};
    if (FleetRequest::keyNeedsKeyring(shared, keychainService, sharedAccount))
        return {KeyChoice::Source::none, QString(), false, false, true};
    // The widget's own key only matters when the shared one does not serve.
    Keychain::Reading own{Keychain::Result::NotFound, {}};
    // The first pass takes the own key as not found. If the shared key serves, the widget's
    // account is not read, so a Keychain that gives no answer for it cannot hold up the request.
    const KeyChoice first = keyFrom(shared, own, config, widgetID, origin);
    if (first.source == KeyChoice::Source::shared)
        return first;
    own = Keychain::read(FleetRequest::account(widgetID), keychainService);
    if (own.result == Keychain::Result::NoAnswer)
        return {KeyChoice::Source::none, QString(), false, true};
    if (FleetRequest::keyNeedsKeyring(own, keychainService, FleetRequest::account(widgetID)))
        return {KeyChoice::Source::none, QString(), false, false, true};
    // Judges both keys again. An origin bound in the first pass is now found as recorded, so the
    // shared key gets the same verdict.
    return keyFrom(shared, own, config, widgetID, origin);
}

KeyChoice keyFrom(const Keychain::Reading& shared, const Keychain::Reading& own,
                  const BrenitConfig& config, const QUuid& widgetID, const QString& origin)
{
    KeyChoice choice;
    // Whether the key of `account` may go to the request's origin: only to the origin it was
    // saved for. A key stored before origins were recorded is bound, the first time it is
    // found, to the host it was stored beside (without one, to the host it is found for), and
    // from then on stays with that host.
    const auto belongs = [&](const QString& account, const QString& storedWith) {
        QString bound = FleetRequest::keyOrigin(keychainService, account);
        if (bound.isEmpty()) {
            bound = storedWith.isEmpty() ? origin : FleetRequest::originOf(storedWith);
            if (!bound.isEmpty())
                FleetRequest::setKeyOrigin(keychainService, account, bound);
        }
        // An empty origin matches nothing, not even an empty request origin.
        return !bound.isEmpty() && bound == origin;
    };
    if (shared.result == Keychain::Result::Done && !shared.value.isEmpty()) {
        if (belongs(sharedAccount, sharedHost()))
            return {KeyChoice::Source::shared, shared.value, false, false};
        choice.elsewhere = true;
    }
    if (own.result == Keychain::Result::Done && !own.value.isEmpty()) {
        // An unbound own key is tied to the widget's configured host, although the request may go
        // to the shared host. If those are different servers, the key is not sent.
        if (belongs(FleetRequest::account(widgetID), FleetRequest::normalizedHost(config.host)))
            return {KeyChoice::Source::own, own.value, false, false};
        choice.elsewhere = true;
    }
    // Here `elsewhere` tells a key bound to another origin from no key at all, which prepare
    // reports differently.
    return choice;
}

} // namespace BrenitSettings

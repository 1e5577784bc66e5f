/*
 * Writes the clear-text values to the keychain first, then moves older items to the account of
 * their origin, and reports which ones got there. Both loops share one timer, looked at before
 * each item; a keychain call already under way is not cut short.
 */
#include "HeaderSecretMoves.h"

#include "model/CustomConfig.h"
#include "platform/Keychain.h"

#include <QElapsedTimer>

namespace HeaderSecretMoves {

Result run(const std::vector<Plaintext>& plaintext, const std::vector<Legacy>& legacy,
           std::chrono::milliseconds budget)
{
    const QString service = QString::fromLatin1(CustomConfig::keychainService);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto inTime = [&] { return elapsed.elapsed() < budget.count(); };

    Result result;
    for (const Plaintext& value : plaintext) {
        // The first refusal ends the loop, so stored is a leading part of plaintext, in the same
        // order.
        if (!inTime() ||
            !Keychain::set(value.value, CustomConfig::keychainAccount(value.id, value.origin),
                           service))
            break;
        result.stored.push_back(value);
    }
    for (const Legacy& header : legacy) {
        if (!inTime())
            break;
        const QString old = CustomConfig::legacyKeychainAccount(header.id);
        const std::optional<QString> kept = Keychain::value(old, service);
        if (!kept)
            continue;
        const QString account = CustomConfig::keychainAccount(header.id, header.origin);
        // A value saved for this origin since is newer than the one under the old name.
        const bool present = Keychain::value(account, service).has_value();
        // A failed write leaves the old item in place and the id unreported, so a later run can
        // still move it.
        if (!present && !Keychain::set(*kept, account, service))
            continue;
        Keychain::deleteItem(old, service);
        result.migrated.push_back(header.id);
    }
    return result;
}

} // namespace HeaderSecretMoves

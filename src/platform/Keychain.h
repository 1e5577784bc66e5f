#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Secrets in the desktop keyring (the Secret Service, through QtKeychain, never a plaintext
// fallback). An item is named by a service and an account; its value is UTF-8 text. Nothing
// is cached and no value is ever logged.
//
// Every call blocks until the keyring has answered and may be made from any thread: the
// keyring's jobs run on one dedicated thread with its own event loop. A keyring that does not
// answer within `timeout` counts as a failure, so a stuck keyring cannot freeze a caller.
namespace Keychain {

constexpr std::chrono::milliseconds timeout{15'000};

// The stored text; nothing when the item is missing, the keyring fails or refuses, or the
// stored bytes are not valid UTF-8.
std::optional<QString> value(const QString& account, const QString& service);

// Stores `value` (an empty text as empty data), replacing an existing item of the same
// service and account. False when the keyring did not store it: callers keep any other copy
// of the secret until this succeeded.
[[nodiscard]] bool set(const QString& value, const QString& account, const QString& service);

// Removes the item. Removing a missing item is harmless and counts as success; false only
// when the keyring failed, and the item may then still be there.
bool deleteItem(const QString& account, const QString& service);

// The store that the calls above go to: the desktop keyring, or a stand-in in tests.
// Its operations are started on the keychain thread, one call at a time, and call `done`
// once when the store has answered (from any thread), or never when it hangs.
class Store {
public:
    enum class Outcome { Done, NotFound, Failed };
    using Done = std::function<void(Outcome, QByteArray)>;

    virtual ~Store() = default;
    virtual void read(const QString& service, const QString& account, Done done) = 0;
    virtual void write(const QString& service, const QString& account, const QByteArray& utf8,
                       Done done) = 0;
    virtual void remove(const QString& service, const QString& account, Done done) = 0;
};

// The Secret Service through QtKeychain.
std::shared_ptr<Store> secretService();

// For tests: sends every call to `store` with the given wait; nullptr restores the desktop
// keyring and the standard wait.
void replaceStoreForTesting(std::shared_ptr<Store> store, std::chrono::milliseconds wait = timeout);

} // namespace Keychain

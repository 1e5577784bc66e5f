#pragma once

#include "platform/Keychain.h"

#include <QLatin1StringView>
#include <QString>

#include <functional>
#include <optional>

// The application's music-search credentials: the client ID in the user defaults, the client
// secret in the keychain, and a revision that counts the changes of the pair. The secret is
// read from the keychain once (a blocking read: on a worker thread) and kept in memory; a
// save or a removal through this class updates that copy.
class SpotifySearchSettings {
public:
    SpotifySearchSettings() = delete;

    static constexpr QLatin1StringView clientIDKey{"PlaxaSpotifySearchClientID"};
    static constexpr QLatin1StringView revisionKey{"PlaxaSpotifySearchRevision"};
    static constexpr QLatin1StringView keychainService{"com.korrim.vantobel.spotify-search"};
    static constexpr QLatin1StringView keychainAccount{"spotify-search-secret"};

    // The stored client ID, trimmed; empty when none is stored. Any thread.
    static QString clientID();
    // The stored secret, trimmed; empty when none is stored or the keychain cannot be read
    // (an unreadable keychain is asked again next time). Blocks on the first read.
    static QString clientSecret();
    // The secret as far as it is known without asking the keychain: nothing until it was read.
    static std::optional<QString> knownSecret();
    // Both are present. Blocks on the keychain unless the ID is empty or the secret known.
    static bool isConfigured();
    // The same without blocking: nothing while the secret has not been read yet.
    static std::optional<bool> knownConfigured();

    // Stores a new client ID and, when a secret is given, the secret too (an empty one deletes
    // the stored secret) and raises the revision. The secret goes to the keychain first: when
    // the keychain fails, nothing is changed at all and the result is false.
    [[nodiscard]] static bool save(const QString& clientID, const std::optional<QString>& secret);
    // Forgets both and raises the revision; false, with nothing changed, when the keychain
    // could not delete the secret.
    [[nodiscard]] static bool remove();
    // The same two without waiting for the keyring (the main thread's): `done` runs on the
    // thread of `context` when the keyring has answered, with its result. A save that
    // is withdrawn puts the earlier secret back and changes nothing else.
    static Keychain::Batch::Handle save(const QString& clientID,
                                        const std::optional<QString>& secret, QObject* context,
                                        std::function<void(Keychain::Result)> done);
    static Keychain::Batch::Handle remove(QObject* context,
                                          std::function<void(Keychain::Result)> done);

    static qint64 revision();
    // The two-letter region of the user's locale in upper case, else "US".
    static QString market();
    static QString market(const QString& localeName);

    // Tests: forget the copy in memory, so the next read goes to the keychain again.
    static void forgetForTesting();
};

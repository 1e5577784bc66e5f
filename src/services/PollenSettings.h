#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>

// The two settings that switch the pollen providers on: a US ZIP code in the user defaults
// and an Ambee API key in the keychain. Nothing is held in memory; every read goes to the
// store, so a change applies to the next fetch. Reads block on the keychain: call them on a
// worker thread.
class PollenSettings {
public:
    PollenSettings() = delete;

    static constexpr QLatin1StringView zipKey{"PlaxaPollenZIP"};
    static constexpr QLatin1StringView keychainService{"com.korrim.vantobel.custom-headers"};
    static constexpr QLatin1StringView ambeeAccount{"ambee-pollen"};

    // The stored code's numeric characters when there are exactly five of them.
    static std::optional<QString> zip();
    // Stores the text trimmed (other characters kept); nothing left removes the key.
    static void setZip(const std::optional<QString>& zip);

    // The stored key, unless it is missing, unreadable or blank.
    static std::optional<QString> ambeeKey();
    // Stores the key trimmed; nothing left deletes the item. False when the keychain
    // failed.
    static bool setAmbeeKey(const std::optional<QString>& key);

    // The characters of a text that are numbers in any script, in order.
    static QString numericCharacters(const QString& text);
};

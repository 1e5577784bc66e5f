/*
 * Passes the ZIP code and the API key straight to and from the user defaults and the keychain,
 * trimming on writes and checking on reads.
 */
#include "PollenSettings.h"

#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

#include <QChar>

QString PollenSettings::numericCharacters(const QString& text)
{
    QString digits;
    // Goes by code point, so a digit outside the basic plane, held as two surrogates, is tested
    // and kept whole.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c))
            digits += QString::fromUcs4(&c, 1);
    }
    return digits;
}

std::optional<QString> PollenSettings::zip()
{
    const auto stored = UserDefaults::standard().stringValue(zipKey);
    if (!stored)
        return std::nullopt;
    const QString digits = numericCharacters(*stored);
    // Counts code points, not UTF-16 units. "CA 90210" passes as "90210", while "90210-1234" holds
    // nine digits and gives nothing.
    if (digits.toUcs4().size() != 5)
        return std::nullopt;
    return digits;
}

void PollenSettings::setZip(const std::optional<QString>& zip)
{
    const QString trimmed = zip ? zip->trimmed() : QString();
    if (trimmed.isEmpty())
        UserDefaults::standard().remove(zipKey);
    else
        UserDefaults::standard().setString(zipKey, trimmed);
}

std::optional<QString> PollenSettings::ambeeKey()
{
    auto key = Keychain::value(ambeeAccount, keychainService);
    if (!key || key->trimmed().isEmpty())
        return std::nullopt;
    return key;
}

bool PollenSettings::setAmbeeKey(const std::optional<QString>& key)
{
    const QString trimmed = key ? key->trimmed() : QString();
    if (trimmed.isEmpty())
        return Keychain::deleteItem(ambeeAccount, keychainService);
    return Keychain::set(trimmed, ambeeAccount, keychainService);
}

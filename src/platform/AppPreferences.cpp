/*
 * Reads preferences from the user defaults, turning absent or unusable values into defaults, and
 * copies the earlier identity's settings across once. Nothing is cached here, so a change to the
 * stored values shows at the next read.
 */
#include "AppPreferences.h"

#include "platform/DefaultsReading.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace {

// The earlier identity's user defaults.
UserDefaults legacyDefaults()
{
    return UserDefaults(QStringLiteral("Plaxa"), QStringLiteral("Plaxa"));
}

} // namespace

std::optional<PopoverTextSize> PopoverTextSize::fromRawValue(const QString& raw)
{
    for (const PopoverTextSize size : allCases()) {
        // The match is exact and case-sensitive: "large" is found, the menu title "Large" is not.
        if (size.rawValue() == raw)
            return size;
    }
    return std::nullopt;
}

QString PopoverTextSize::rawValue() const
{
    switch (m_value) {
    case standard:
        return QStringLiteral("standard");
    case large:
        return QStringLiteral("large");
    case extraLarge:
        return QStringLiteral("extraLarge");
    }
    return {};
}

QString PopoverTextSize::menuTitle() const
{
    switch (m_value) {
    case standard:
        return QStringLiteral("Standard");
    case large:
        return QStringLiteral("Large");
    case extraLarge:
        return QStringLiteral("Extra Large");
    }
    return {};
}

bool AppPreferences::showHeaderStatus()
{
    return UserDefaults::standard().boolValue(PreferenceKeys::showHeaderStatus).value_or(true);
}

PopoverTextSize AppPreferences::popoverTextSize()
{
    const auto raw = UserDefaults::standard().stringValue(PreferenceKeys::popoverTextSize);
    // With nothing stored, the null text matches no raw value, so both a missing and an unknown
    // size end as standard.
    return PopoverTextSize::fromRawValue(raw.value_or(QString()))
        .value_or(PopoverTextSize::standard);
}

void AppPreferences::setPopoverTextSize(PopoverTextSize size)
{
    UserDefaults::standard().setString(PreferenceKeys::popoverTextSize, size.rawValue());
}

int AppPreferences::widgetTextOffset()
{
    const qint64 offset =
        DefaultsReading::integer(UserDefaults::standard(), PreferenceKeys::widgetTextOffset);
    // Clamped while still 64 bits wide, since narrowing first could change the value: 4294967297
    // would become 1, but here gives 2. Likewise 7 gives 2 and -3 gives 0.
    return int(std::clamp<qint64>(offset, 0, 2));
}

void AppPreferences::migrateLegacyDefaultsIfNeeded()
{
    const UserDefaults current = UserDefaults::standard();
    if (current.boolValue(PreferenceKeys::migratedLegacyDefaults).value_or(false))
        return;

    const UserDefaults legacy = legacyDefaults();
    if (legacy.exists()) {
        for (const QString& key : legacy.keys()) {
            const QString target = key == PreferenceKeys::legacyMainWindowFrame
                                       ? QString(PreferenceKeys::mainWindowFrame)
                                       : key;
            // The test uses the renamed key, so a window frame already saved under the current
            // name is kept.
            if (current.contains(target))
                continue;
            current.setValue(target, legacy.value(key));
        }
    }
    // Set last, so a run interrupted while copying is repeated and skips the keys already present.
    // It is also set when there were no legacy defaults, which ends the search for good.
    current.setBool(PreferenceKeys::migratedLegacyDefaults, true);
}

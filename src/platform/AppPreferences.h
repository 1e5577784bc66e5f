#pragma once

#include <QString>

#include <array>
#include <optional>

// The text size of the header's hover previews, stored by raw value under
// "PlaxaPopoverTextSize".
class PopoverTextSize {
public:
    enum Case { standard, large, extraLarge };

    constexpr PopoverTextSize(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    static constexpr std::array<PopoverTextSize, 3> allCases()
    {
        return {standard, large, extraLarge};
    }
    static std::optional<PopoverTextSize> fromRawValue(const QString& raw);
    QString rawValue() const;
    QString menuTitle() const;

private:
    Case m_value;
};

// The remaining application preferences. Every accessor reads the user defaults afresh;
// the setters notify no one, so the caller asks the dashboard to restyle.
class AppPreferences {
public:
    AppPreferences() = delete;

    // "PlaxaShowHeaderStatus" when it is a Bool, else true. The menu writes the key directly.
    static bool showHeaderStatus();

    static PopoverTextSize popoverTextSize();
    static void setPopoverTextSize(PopoverTextSize size);

    // "PlaxaWidgetTextOffset" by integer reading, clamped to 0...2: points added to tile
    // fonts, eight points of height added to tiles per step.
    static int widgetTextOffset();

    // Copies the user defaults of the application's earlier identity ("Plaxa") once: keys the
    // current defaults lack are added, the legacy window frame under the current frame key.
    // Nothing present is overwritten; the legacy defaults stay as they are.
    static void migrateLegacyDefaultsIfNeeded();
};

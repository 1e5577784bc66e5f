#pragma once

#include <QString>

#include <array>
#include <optional>

// The font preset that the tile typography follows, stored by raw value under "PlaxaFont".
class FontPreset {
public:
    enum Case { classic, editorial, technical };

    constexpr FontPreset(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    static constexpr std::array<FontPreset, 3> allCases()
    {
        return {classic, editorial, technical};
    }
    // The case whose raw value equals the text exactly (letter case matters).
    static std::optional<FontPreset> fromRawValue(const QString& raw);
    QString rawValue() const;
    // The raw value with its first letter in upper case ("Classic"), as the menu shows it.
    QString menuTitle() const;

    // The stored preset; no text, or text that names no case, reads as classic.
    static FontPreset current();
    static void setCurrent(FontPreset preset);

private:
    Case m_value;
};

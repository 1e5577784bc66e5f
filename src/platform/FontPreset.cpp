/*
 * Maps font presets to and from their stored text and reads or writes the current one in the
 * standard user defaults. The text from rawValue() is both the stored form and the base of the
 * menu title, so changing it alters both.
 */
#include "FontPreset.h"

#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

std::optional<FontPreset> FontPreset::fromRawValue(const QString& raw)
{
    for (const FontPreset preset : allCases()) {
        if (preset.rawValue() == raw)
            return preset;
    }
    return std::nullopt;
}

QString FontPreset::rawValue() const
{
    switch (m_value) {
    case classic:
        return QStringLiteral("classic");
    case editorial:
        return QStringLiteral("editorial");
    case technical:
        return QStringLiteral("technical");
    }
    return {};
}

QString FontPreset::menuTitle() const
{
    const QString raw = rawValue();
    return raw.left(1).toUpper() + raw.mid(1);
}

FontPreset FontPreset::current()
{
    const auto raw = UserDefaults::standard().stringValue(PreferenceKeys::font);
    // Missing text becomes an empty string, which matches no case, so one fallback covers both
    // absent and unknown values.
    return fromRawValue(raw.value_or(QString())).value_or(classic);
}

void FontPreset::setCurrent(FontPreset preset)
{
    UserDefaults::standard().setString(PreferenceKeys::font, preset.rawValue());
}

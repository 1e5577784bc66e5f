/*
 * Resolves the held variant at each call: a palette token gives its light or dark colour, a fixed
 * colour ignores the appearance.
 */
#include "TintColor.h"

QColor TintColor::resolve(bool dark) const
{
    if (const auto* token = std::get_if<PaletteColor>(&m_value))
        return token->resolve(dark);
    return std::get<QColor>(m_value);
}

QColor TintColor::resolve() const
{
    return resolve(Palette::isDark());
}

std::optional<PaletteToken> TintColor::token() const
{
    if (const auto* token = std::get_if<PaletteColor>(&m_value))
        return token->token();
    return std::nullopt;
}

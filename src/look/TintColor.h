#pragma once

#include "look/Palette.h"

#include <QColor>

#include <variant>

// A colour handed to a view that it resolves each time it draws: a palette token (the colour
// theme fixed when the token was read, light or dark asked at drawing time) or a fixed colour.
class TintColor {
public:
    TintColor() : m_value(QColor(Qt::black)) {}
    TintColor(const PaletteColor& token) : m_value(token) {}
    TintColor(PaletteToken token) : m_value(Palette::token(token)) {}
    TintColor(const QColor& color) : m_value(color) {}
    TintColor(Qt::GlobalColor color) : m_value(QColor(color)) {}

    QColor resolve(bool dark) const;
    // Under the appearance in effect now.
    QColor resolve() const;
    // The token behind the colour, when it is one.
    std::optional<PaletteToken> token() const;

private:
    std::variant<PaletteColor, QColor> m_value;
};

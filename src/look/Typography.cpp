/*
 * Builds the widget fonts from a base size and weight. Headings, display text and stories take
 * their design from the current font preset, while body text and digits do not depend on it. Sizes
 * go through size(), which adds the text offset read at that moment, so a font made earlier keeps
 * its old size.
 */
#include "Typography.h"

#include "look/Fonts.h"
#include "platform/AppPreferences.h"
#include "platform/FontPreset.h"

#include <algorithm>

namespace {

std::optional<int>& storedOverride()
{
    static std::optional<int> value;
    return value;
}

enum class Style { heading, display, story };

FontDesign designFor(Style style, FontPreset preset)
{
    switch (preset) {
    case FontPreset::classic:
        return style == Style::display ? FontDesign::rounded : FontDesign::plain;
    case FontPreset::editorial:
        return FontDesign::serif;
    case FontPreset::technical:
        return style == Style::story ? FontDesign::plain : FontDesign::monospaced;
    }
    return FontDesign::plain;
}

QFont make(Style style, qreal size, QFont::Weight weight)
{
    // Takes the base size: one already passed through size() would get the offset twice.
    return Fonts::font(designFor(style, FontPreset::current()), Typography::size(size), weight);
}

} // namespace

QFont Typography::heading(qreal size, QFont::Weight weight)
{
    return make(Style::heading, size, weight);
}

QFont Typography::display(qreal size, QFont::Weight weight)
{
    return make(Style::display, size, weight);
}

QFont Typography::story(qreal size, QFont::Weight weight)
{
    return make(Style::story, size, weight);
}

QFont Typography::body(qreal size, QFont::Weight weight)
{
    return Fonts::font(FontDesign::plain, Typography::size(size), weight);
}

QFont Typography::digits(qreal size, QFont::Weight weight)
{
    return Fonts::digitsFont(Typography::size(size), weight);
}

std::optional<int> Typography::offsetOverride()
{
    return storedOverride();
}

void Typography::setOffsetOverride(std::optional<int> offset)
{
    storedOverride() = offset;
}

int Typography::offset()
{
    // Tests whether an override is set, not its number, so an override of 0 still wins over the
    // preference.
    if (const auto value = storedOverride())
        return *value;
    return AppPreferences::widgetTextOffset();
}

qreal Typography::size(qreal base)
{
    // Never below 7: base 9 with offset -4 gives 7, not 5.
    return std::max(base + offset(), qreal(7));
}

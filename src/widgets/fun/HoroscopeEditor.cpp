/*
 * Lets the user pick a zodiac sign from a popup and writes the choice back to the widget's
 * configuration. The popup's titles are built by walking zodiacSigns, so an item's position stands
 * for the sign at the same position; select and selected both rely on that list.
 */
#include "HoroscopeEditor.h"

#include "look/EditorKit.h"

#include <QComboBox>

using namespace EditorKit;

namespace {

// The order here is the order of the popup's items.
const std::vector<ZodiacSign> zodiacSigns{
    ZodiacSign::aries,       ZodiacSign::taurus,    ZodiacSign::gemini,   ZodiacSign::cancer,
    ZodiacSign::leo,         ZodiacSign::virgo,     ZodiacSign::libra,    ZodiacSign::scorpio,
    ZodiacSign::sagittarius, ZodiacSign::capricorn, ZodiacSign::aquarius, ZodiacSign::pisces};

QString signTitle(ZodiacSign sign)
{
    static const QStringList names{"Aries",       "Taurus",    "Gemini",   "Cancer",
                                   "Leo",         "Virgo",     "Libra",    "Scorpio",
                                   "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
    // The enum's value is the index, so names must follow the enum's order. A value outside the
    // list yields an empty name instead of an out-of-range access.
    const QString name = names.value(int(sign));
    return zodiacGlyph(sign) + QStringLiteral("  ") + name + QStringLiteral(" · ") +
           zodiacDateRange(sign);
}

} // namespace

HoroscopeEditor::HoroscopeEditor(const HoroscopeConfig& config)
{
    QStringList titles;
    for (ZodiacSign sign : zodiacSigns)
        titles << signTitle(sign);
    m_sign = popup(titles, 260);
    select(m_sign, zodiacSigns, config.sign);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Your sign"));
    add(stack, m_sign);
    addHint(stack, QStringLiteral("Daily text comes from the Horoscope App API and is cached for "
                                  "the day. Moon phase and planetary-day notes are calculated "
                                  "locally. For entertainment."));
}

void HoroscopeEditor::apply(WidgetConfig& config)
{
    config.horoscope = HoroscopeConfig{selected(m_sign, zodiacSigns)};
}

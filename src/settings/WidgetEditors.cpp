#include "WidgetEditors.h"

#include "settings/OptionEditors.h"
#include "settings/SettingsEditor.h"

#include <array>

namespace {

using Factory = WidgetEditors::Factory;

SettingsEditor* calculator(const WidgetSpec&, const WidgetConfig& base)
{
    return new CalculatorEditor(base.calculator.value_or(CalculatorConfig{}));
}
SettingsEditor* seismic(const WidgetSpec&, const WidgetConfig& base)
{
    return new SeismicEditor(base.seismic.value_or(SeismicConfig{}));
}
SettingsEditor* horoscope(const WidgetSpec&, const WidgetConfig& base)
{
    return new HoroscopeEditor(base.horoscope.value_or(HoroscopeConfig{}));
}
SettingsEditor* tarot(const WidgetSpec&, const WidgetConfig& base)
{
    return new TarotEditor(base.tarot.value_or(TarotConfig{}));
}
SettingsEditor* moon(const WidgetSpec&, const WidgetConfig& base)
{
    return new MoonEditor(base.moon.value_or(MoonConfig{}));
}
SettingsEditor* newsTicker(const WidgetSpec&, const WidgetConfig& base)
{
    return new NewsTickerEditor(base.newsTicker.value_or(NewsTickerConfig{}));
}
SettingsEditor* system(const WidgetSpec&, const WidgetConfig& base)
{
    return new SystemEditor(base.system.value_or(SystemConfig{}));
}
SettingsEditor* animal(const WidgetSpec&, const WidgetConfig& base)
{
    return new AnimalEditor(base.animalOfDay.value_or(AnimalConfig{}));
}

using Table = std::array<Factory, WidgetKind::count>;

const Table& table()
{
    static const Table rows = [] {
        Table t{};
        const auto set = [&t](WidgetKind kind, Factory make) {
            t[std::size_t(WidgetKind::Case(kind))] = make;
        };
        set(WidgetKind::moon, &moon);
        set(WidgetKind::horoscope, &horoscope);
        set(WidgetKind::tarot, &tarot);
        set(WidgetKind::system, &system);
        set(WidgetKind::animalOfDay, &animal);
        set(WidgetKind::newsTicker, &newsTicker);
        set(WidgetKind::calculator, &calculator);
        set(WidgetKind::seismicPulse, &seismic);
        return t;
    }();
    return rows;
}

} // namespace

namespace WidgetEditors {

SettingsEditor* make(const WidgetSpec& spec, const WidgetConfig& base)
{
    const Factory factory = table()[std::size_t(WidgetKind::Case(spec.kind))];
    return factory ? factory(spec, base) : nullptr;
}

bool hasEditor(WidgetKind kind)
{
    return table()[std::size_t(WidgetKind::Case(kind))] != nullptr;
}

} // namespace WidgetEditors

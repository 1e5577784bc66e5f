#pragma once

#include "model/JsonCoder.h"

#include <QString>

#include <array>
#include <optional>

// The provider of a pollen reading.
enum class PollenSource { openMeteo, ambee, pollenCom };
VANTOBEL_JSON_ENUM(PollenSource, openMeteo, ambee, pollenCom)

// One pollen reading.
struct PollenSnapshot {
    PollenSource source = PollenSource::openMeteo;
    double value = 0;
    QString unit;
    QString name;  // what dominates: the pollen type or the plants
    QString level; // the level word shown beside the value
    std::optional<QString> detail;

    // The species of the air-quality request, in the order that breaks ties between equal
    // counts; and the types of the Ambee service likewise.
    static constexpr std::array<const char*, 6> openMeteoSpecies{"Alder",   "Birch", "Grass",
                                                                 "Mugwort", "Olive", "Ragweed"};
    static constexpr std::array<const char*, 3> ambeeTypes{"Grass", "Tree", "Weed"};
    static constexpr const char* countUnit = "grains/m³";
    static constexpr const char* indexUnit = "index";
    static constexpr const char* indexDetail = "0–12 index";

    // Level word of a count in grains per cubic metre (open-meteo readings).
    static QString countLevel(double grains);
    // Level word of a 0–12 pollen index (pollen-forecast readings).
    static QString indexLevel(double index);

    template <class V> void codec(V& v)
    {
        v.field("source", source);
        v.field("value", value);
        v.field("unit", unit);
        v.field("name", name);
        v.field("level", level);
        v.field("detail", detail);
    }
};

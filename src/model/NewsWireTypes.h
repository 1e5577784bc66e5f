#pragma once

#include "model/JsonCoder.h"

#include <QString>

// The channel of a news wire widget; its stored key is the case name, matched exactly.
enum class NewsChannel { all, tech, science, design, world };
VANTOBEL_JSON_ENUM(NewsChannel, all, tech, science, design, world)

// "All", "Tech", …: the name read out by the channel pills.
QString newsChannelTitle(NewsChannel channel);
// "ALL", "TECH", "SCI", …: the text drawn in the channel pills.
QString newsChannelShortLabel(NewsChannel channel);

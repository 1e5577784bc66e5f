/*
 * Gives each news channel its two fixed texts. Neither switch has a default case, so a compiler
 * that warns about unhandled enum values can point out a channel added without its texts.
 */
#include "NewsWireTypes.h"

QString newsChannelTitle(NewsChannel channel)
{
    switch (channel) {
    case NewsChannel::all:
        return QStringLiteral("All");
    case NewsChannel::tech:
        return QStringLiteral("Tech");
    case NewsChannel::science:
        return QStringLiteral("Science");
    case NewsChannel::design:
        return QStringLiteral("Design");
    case NewsChannel::world:
        return QStringLiteral("World");
    }
    // Reached only by a value outside the listed cases, such as one cast from an integer.
    return QString();
}

QString newsChannelShortLabel(NewsChannel channel)
{
    switch (channel) {
    case NewsChannel::all:
        return QStringLiteral("ALL");
    case NewsChannel::tech:
        return QStringLiteral("TECH");
    case NewsChannel::science:
        return QStringLiteral("SCI");
    case NewsChannel::design:
        return QStringLiteral("DESIGN");
    case NewsChannel::world:
        return QStringLiteral("WORLD");
    }
    return QString();
}

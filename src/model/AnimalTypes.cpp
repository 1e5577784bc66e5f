/*
 * Maps the editor's enums to English titles through switches without a default, so compilers can
 * warn about an unhandled enumerator.
 */
#include "AnimalTypes.h"

QString animalChoiceTitle(AnimalChoice choice)
{
    switch (choice) {
    case AnimalChoice::dog:
        return QStringLiteral("Dog");
    case AnimalChoice::cat:
        return QStringLiteral("Cat");
    case AnimalChoice::surprise:
        return QStringLiteral("Surprise me");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString animalImageFitTitle(AnimalImageFit fit)
{
    switch (fit) {
    case AnimalImageFit::fit:
        return QStringLiteral("Show the whole photo");
    case AnimalImageFit::fill:
        return QStringLiteral("Fill the card (crop edges)");
    }
    return {};
}

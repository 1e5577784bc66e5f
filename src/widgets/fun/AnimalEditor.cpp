/*
 * Builds the form for the animal photo's settings and turns its two popups back into a
 * configuration. The two vectors tie the halves together: the constructor makes the popup items
 * from them in order, and select and selected are handed the same vectors, so an item's position
 * stands for an enum value. Picking an item writes nothing by itself; the configuration changes
 * when apply is called.
 */
#include "AnimalEditor.h"

#include "look/EditorKit.h"

#include <QComboBox>

using namespace EditorKit;

namespace {

// The order here is the order of the items. A new enum value is offered once it is listed here.
const std::vector<AnimalChoice> animalChoices{AnimalChoice::dog, AnimalChoice::cat,
                                              AnimalChoice::surprise};

const std::vector<AnimalImageFit> animalFits{AnimalImageFit::fit, AnimalImageFit::fill};

} // namespace

AnimalEditor::AnimalEditor(const AnimalConfig& config)
{
    QStringList choices;
    for (AnimalChoice choice : animalChoices)
        choices << animalChoiceTitle(choice);
    QStringList fits;
    for (AnimalImageFit fit : animalFits)
        fits << animalImageFitTitle(fit);
    m_choice = popup(choices);
    m_fit = popup(fits);
    // The stored values are selected after the popups have their items, as there is nothing to
    // select before.
    select(m_choice, animalChoices, config.choice);
    select(m_fit, animalFits, config.imageFit);

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Animal"));
    addFull(stack, m_choice);
    addHint(stack, QStringLiteral("Choose Dog, Cat, or Surprise me. A new photo is picked when the "
                                  "widget refreshes; press Refresh in the header for a fresh one "
                                  "right away."));
    gap(stack, 16);
    addCaption(stack, QStringLiteral("Photo framing"));
    addFull(stack, m_fit);
    addHint(stack, QStringLiteral("Show the whole photo keeps every edge visible over a blurred "
                                  "backdrop. Fill the card crops the edges to fill the tile. Click "
                                  "the photo to open the full image."));
    addHint(stack, QStringLiteral(
                       "Dog photos come from the Dog CEO API; cat photos come from The Cat API."));
}

void AnimalEditor::apply(WidgetConfig& config)
{
    AnimalConfig value;
    value.choice = selected(m_choice, animalChoices);
    value.imageFit = selected(m_fit, animalFits);
    config.animalOfDay = value;
}

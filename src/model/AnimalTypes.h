#pragma once

#include "model/JsonCoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// Which animal the widget asks for; surprise picks dog or cat at random on each fetch.
enum class AnimalChoice { dog, cat, surprise };
VANTOBEL_JSON_ENUM(AnimalChoice, dog, cat, surprise)

// How the photo fills the tile: fit shows it whole, fill covers the card and crops the edges.
enum class AnimalImageFit { fit, fill };
VANTOBEL_JSON_ENUM(AnimalImageFit, fit, fill)

// The animal a snapshot shows.
enum class AnimalKind { dog, cat };
VANTOBEL_JSON_ENUM(AnimalKind, dog, cat)

// Editor titles: "Dog", "Cat", "Surprise me".
QString animalChoiceTitle(AnimalChoice choice);
// Editor titles: "Show the whole photo", "Fill the card (crop edges)".
QString animalImageFitTitle(AnimalImageFit fit);

// The settings of one animal-of-the-day widget; a widget without one uses surprise / fit.
struct AnimalConfig {
    AnimalChoice choice = AnimalChoice::surprise;
    AnimalImageFit imageFit = AnimalImageFit::fit;

    template <class V> void codec(V& v)
    {
        v.field("choice", choice, json::Default);
        v.field("imageFit", imageFit, json::Default);
    }
    bool operator==(const AnimalConfig&) const = default;
};

// One animal photo with its texts. The photo travels inside, so a cached snapshot shows it
// again without a download.
struct AnimalSnapshot {
    AnimalKind animal = AnimalKind::dog;
    std::optional<QByteArray> imageData; // JPEG; absent when re-encoding failed
    std::optional<QUrl> imageURL;        // where the photo came from
    QString caption;
    QString subtitle;
    QString source; // the photo service's display name
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("animal", animal);
        v.field("imageData", imageData);
        v.field("imageURL", imageURL);
        v.field("caption", caption);
        v.field("subtitle", subtitle);
        v.field("source", source);
        v.field("updated", updated);
    }
};

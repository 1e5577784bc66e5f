#pragma once

#include "model/Place.h"
#include "model/StarterBoard.h"
#include "platform/AppTheme.h"
#include "platform/HeaderStatusSettings.h"

#include <QSet>
#include <QString>

// The setup assistant's choices as they travel between its pages. A value: every page keeps
// its own copy and reports the whole of it.
struct OnboardingSelection {
    Place place;
    QString detail; // region and country under the city name; may be empty
    bool celsius = false;
    AppTheme mode = AppTheme::dark; // light or dark once the assistant has resolved system
    ThemeChoice variant = ThemeChoice::slate;
    bool headerEnabled = true;
    HeaderStatusDisplay headerDisplay;
    QSet<StarterBoard> starterBoards;
    QSet<StarterBoard> existingStarterBoards; // read-only for the pages

    bool operator==(const OnboardingSelection&) const = default;
};

// What the assistant hands back when the user finishes; the caller applies it.
struct OnboardingResult {
    Place place;
    bool celsius = false;
    AppTheme theme = AppTheme::dark;
    ThemeChoice choice = ThemeChoice::slate;
    bool headerEnabled = true;
    HeaderStatusDisplay headerDisplay;
    QSet<StarterBoard> starterBoards;

    bool operator==(const OnboardingResult&) const = default;

    static OnboardingResult from(const OnboardingSelection& s)
    {
        return {s.place,         s.celsius,       s.mode,         s.variant,
                s.headerEnabled, s.headerDisplay, s.starterBoards};
    }
};

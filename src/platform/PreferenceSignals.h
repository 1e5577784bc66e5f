#pragma once

#include <QLatin1StringView>
#include <QObject>

// Announces preference changes made outside the main menu, so that the menu's check marks
// follow. Whoever changes a preference emits; the preference setters themselves stay quiet.
// Main thread only.
class PreferenceSignals : public QObject {
    Q_OBJECT
public:
    static PreferenceSignals& instance();

    // The announcements' own names, kept for logs and any bridge to other processes.
    static constexpr QLatin1StringView appearancePreferencesChangedName{
        "PlaxaAppearancePreferencesChanged"};
    static constexpr QLatin1StringView headerStatusPreferencesChangedName{
        "PlaxaHeaderStatusPreferencesChanged"};
    static constexpr QLatin1StringView widgetTextPreferencesChangedName{
        "PlaxaWidgetTextPreferencesChanged"};

signals:
    // The theme or colour theme changed (the setup assistant's result).
    void appearancePreferencesChanged();
    // The header's segments or visibility changed (header settings, setup assistant).
    void headerStatusPreferencesChanged();
    // The widget text offset changed.
    void widgetTextPreferencesChanged();

private:
    PreferenceSignals() = default;
};

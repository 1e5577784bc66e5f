#pragma once

#include "OnboardingRootView.h"
#include "OnboardingSelection.h"
#include "look/SettingsWindow.h"

#include <functional>

// The setup assistant's window: 900 by 640, titled and closable. It previews the chosen
// light or dark mode on itself only; nothing is stored while it is open. Finishing hands the
// result to onFinish and closes; closing any other way discards the choices.
class OnboardingWindowController : public SettingsWindow {
    Q_OBJECT
public:
    OnboardingWindowController(const OnboardingSelection& initialSelection,
                               std::function<void(OnboardingResult)> onFinish,
                               OnboardingSearchHooks hooks = OnboardingSearchHooks::standard(),
                               QWidget* parent = nullptr);

    OnboardingRootView* root() const { return m_root; }
    bool previewsDark() const;

private:
    void preview(AppTheme mode);

    std::function<void(OnboardingResult)> m_onFinish;
    OnboardingRootView* m_root;
};

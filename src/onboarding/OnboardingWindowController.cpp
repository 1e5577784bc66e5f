/*
 * Builds the assistant's window around a single root view and links that view's two callbacks back
 * to the window. A mode preview changes only a property of this window and repaints it, while a
 * finish result goes to the caller's function and then closes the window.
 */
#include "OnboardingWindowController.h"

#include "OnboardingStyle.h"

#include <QPointer>

OnboardingWindowController::OnboardingWindowController(
    const OnboardingSelection& initialSelection, std::function<void(OnboardingResult)> onFinish,
    OnboardingSearchHooks hooks, QWidget* parent)
    : SettingsWindow(QStringLiteral("Welcome to Vantobel"), QSize(900, 640), parent),
      m_onFinish(std::move(onFinish))
{
    // The window shows the initial mode before the first page is built.
    setProperty(OnboardingStyle::darkProperty,
                OnboardingRootView::rootMode(initialSelection.mode) == AppTheme::dark);
    m_root = new OnboardingRootView(initialSelection, std::move(hooks), this);
    m_root->setGeometry(0, 0, 900, 640);
    setContentSize(QSize(900, 640));
    // A QPointer turns null once the window is destroyed, so a callback that runs late does
    // nothing instead of using a dead window.
    QPointer<OnboardingWindowController> self = this;
    m_root->onModePreview = [self](AppTheme mode) {
        if (self)
            self->preview(mode);
    };
    m_root->onFinish = [self](const OnboardingResult& result) {
        if (!self)
            return;
        if (self->m_onFinish)
            self->m_onFinish(result);
        // Checked again because the caller's function may have deleted the window.
        if (self)
            self->close();
    };
    center(nullptr);
}

bool OnboardingWindowController::previewsDark() const
{
    return property(OnboardingStyle::darkProperty).toBool();
}

void OnboardingWindowController::preview(AppTheme mode)
{
    setProperty(OnboardingStyle::darkProperty, mode == AppTheme::dark);
    // Every drawn view reads the mode while painting: repaint them all.
    update();
    // findChildren searches recursively by default, so views nested inside the root view are
    // repainted too.
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

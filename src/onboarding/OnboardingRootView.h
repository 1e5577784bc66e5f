#pragma once

#include "OnboardingSelection.h"
#include "OnboardingSetupPage.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class OnboardingBoardsPage;
class OnboardingFeaturesPage;
class OnboardingLabel;
class OnboardingLogoView;
class OnboardingPillButton;
class OnboardingPillPage;
class OnboardingProgressView;
class OnboardingReadyPage;
class OnboardingWelcomePage;
class QParallelAnimationGroup;

// Frames and sequences the assistant's six pages: the header with logo, step and progress,
// the page area and the Back and primary buttons. Holds the master copy of the choices and
// pushes every page's change into the others, never back into the page that reported it.
// The keyboard follows the shown page: the focus moves into each page as it is shown (before
// the old one goes), and Tab and Shift+Tab go round the shown page's controls in reading order,
// then Back and the primary button.
class OnboardingRootView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingRootView(const OnboardingSelection& selection,
                                OnboardingSearchHooks hooks = OnboardingSearchHooks::standard(),
                                QWidget* parent = nullptr);

    static constexpr int pageCount = 6;
    static constexpr int transitionMilliseconds = 260;

    std::function<void(OnboardingResult)> onFinish;
    std::function<void(AppTheme)> onModePreview;

    // light and dark stay; system becomes what the application shows now.
    static AppTheme rootMode(AppTheme mode);

    const OnboardingSelection& selection() const { return m_selection; }
    // How often the backdrop has been drawn in full.
    int backdropRenders() const { return m_backdropRenders; }
    int currentIndex() const { return m_currentIndex; }
    bool transitioning() const { return m_transitioning; }
    QWidget* activePage() const { return m_activePage; }
    QWidget* page(int index) const;

    // What Tab visits now, in order: the shown page's controls that can take the focus, then
    // Back (when shown) and the primary button.
    std::vector<QWidget*> focusOrder() const;

    void showPage(int index, bool animated);
    void goNext();
    void goBack();
    void updateChrome();

    OnboardingWelcomePage* welcomePage() const { return m_welcomePage; }
    OnboardingSetupPage* setupPage() const { return m_setupPage; }
    OnboardingPillPage* pillPage() const { return m_pillPage; }
    OnboardingBoardsPage* boardsPage() const { return m_boardsPage; }
    OnboardingReadyPage* readyPage() const { return m_readyPage; }
    OnboardingLabel* stepLabel() const { return m_stepLabel; }
    OnboardingLabel* hintLabel() const { return m_hintLabel; }
    OnboardingPillButton* backButton() const { return m_backButton; }
    OnboardingPillButton* primaryButton() const { return m_primaryButton; }
    OnboardingProgressView* progressView() const { return m_progressView; }

    void handleSelectionChange(const OnboardingSelection& s);
    void handlePillSelectionChange(const OnboardingSelection& s);
    void handleBoardsSelectionChange(const OnboardingSelection& s);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintBackdrop(QPainter& painter);
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void focusInto(QWidget* page);
    void pushIntoWelcome(const OnboardingSelection& s);
    void pushIntoReady(const OnboardingSelection& s);
    void finishTransition(QPointer<QWidget> incoming, QPointer<QWidget> outgoing);

    OnboardingSearchHooks m_hooks;
    OnboardingSelection m_selection;
    // The backdrop as drawn for its size, pixel ratio, mode and theme: what a moving picture
    // uncovers is copied from it rather than drawn again.
    // What the kept backdrop was drawn for.
    struct BackdropKey {
        QSize size;
        qreal ratio = 1;
        AppTheme mode = AppTheme::dark;
        ThemeChoice variant = ThemeChoice::slate;
        bool dark = true;
        bool operator==(const BackdropKey&) const = default;
    };
    QPixmap m_backdrop;
    std::optional<BackdropKey> m_backdropKey;
    int m_backdropRenders = 0;
    AppTheme m_lastPreviewedMode = AppTheme::dark;
    OnboardingLogoView* m_logo;
    OnboardingLabel* m_brandLabel;
    OnboardingLabel* m_stepLabel;
    OnboardingProgressView* m_progressView;
    OnboardingPillButton* m_backButton;
    OnboardingPillButton* m_primaryButton;
    OnboardingLabel* m_hintLabel;
    OnboardingFeaturesPage* m_featuresPage;
    OnboardingReadyPage* m_readyPage;
    OnboardingWelcomePage* m_welcomePage;
    OnboardingSetupPage* m_setupPage;
    OnboardingPillPage* m_pillPage;
    OnboardingBoardsPage* m_boardsPage;
    std::array<QWidget*, pageCount> m_pages{};
    QPointer<QWidget> m_activePage;
    QPointer<QParallelAnimationGroup> m_animation;
    int m_currentIndex = -1;
    bool m_transitioning = false;
};

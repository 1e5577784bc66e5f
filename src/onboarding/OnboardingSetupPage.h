#pragma once

#include "OnboardingSelection.h"
#include "services/GeocodingService.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class CityResultRow;
class OnboardingLabel;
class OnboardingModeCard;
class OnboardingPanelView;
class OnboardingSearchFieldView;
class OnboardingSegmentedControl;
class OnboardingThemeCard;

// The chosen city: a pin, the name and the region line, and a check badge.
class CitySummaryCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString name;
    QString detail;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A hairline.
class OnboardingSeparatorView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// What the city search needs from outside: a delay on the main thread and the place search.
// The defaults are a timer and the geocoder on a worker; tests drive both by hand.
struct OnboardingSearchHooks {
    using Matches = std::optional<std::vector<GeocodingService::Match>>; // none: it failed
    // Runs the action after the delay, on the main thread, while the context exists.
    std::function<void(QObject* context, int milliseconds, std::function<void()> action)> delay;
    // Searches off the main thread and hands the answer back on the main thread, once.
    std::function<void(const QString& query, std::function<void(Matches)> done)> search;

    static OnboardingSearchHooks standard();
};

// The city with its units, the appearance and the colour theme. Edits its own copy of the
// selection and reports the whole of it after every change; it never stores anything.
class OnboardingSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingSetupPage(const OnboardingSelection& selection,
                                 OnboardingSearchHooks hooks = OnboardingSearchHooks::standard(),
                                 QWidget* parent = nullptr);

    OnboardingSelection selection;
    std::function<void(OnboardingSelection)> onChange;

    static constexpr int debounceMilliseconds = 320;
    static constexpr int submitMilliseconds = 120;

    // Equal ignoring case and diacritics.
    static bool samePlaceName(const QString& a, const QString& b);
    static int characterCount(const QString& text);

    // The search field's two entries.
    void textChanged(const QString& text);
    void submitCity();
    // Whether Return in the field has work to do: a found place to take, or an edited name to
    // search for. Otherwise the field's text is the chosen city and Return moves on.
    bool hasPendingCity() const;

    // The controls in reading order: the city panel from the top, then the look panel, the
    // themes as they are laid out.
    std::vector<QWidget*> focusOrder() const;
    // The page is shown: the focus goes to the city field with its text selected, so that
    // typing replaces it.
    void takeFocus();

    OnboardingSearchFieldView* searchField() const { return m_searchField; }
    CitySummaryCard* summaryCard() const { return m_summaryCard; }
    OnboardingLabel* cityMessage() const { return m_cityMessage; }
    const std::vector<CityResultRow*>& resultRows() const { return m_resultRows; }
    bool showingResults() const { return m_showingResults; }
    OnboardingSegmentedControl* unitsControl() const { return m_unitsControl; }
    OnboardingModeCard* darkCard() const { return m_darkCard; }
    OnboardingModeCard* lightCard() const { return m_lightCard; }
    OnboardingThemeCard* themeCard(ThemeChoice variant) const
    {
        return m_themeCards.value(variant);
    }
    OnboardingLabel* themeDetailLabel() const { return m_themeDetail; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLeftPanel();
    void buildRightPanel();
    void configureCity();
    void configureTheme();
    void startSearch(const QString& query, int delay, bool selectFirst);
    void finishSearch(quint64 generation, const QString& query, bool selectFirst,
                      const OnboardingSearchHooks::Matches& found);
    void showMessage(const QString& message);
    void showMatches(const std::vector<GeocodingService::Match>& matches);
    void select(const GeocodingService::Match& match);
    void showSelectedCity();
    void clearResultRows();
    void resolveInitialDetail();
    void selectMode(AppTheme mode);
    void selectVariant(ThemeChoice variant);
    void updateThemeUI();
    void setSpinning(bool spinning);

    OnboardingSearchHooks m_hooks;
    OnboardingLabel* m_eyebrow;
    OnboardingLabel* m_title;
    OnboardingLabel* m_subtitle;
    OnboardingPanelView* m_leftPanel;
    OnboardingPanelView* m_rightPanel;
    QWidget* m_cityIcon;
    OnboardingLabel* m_cityTitle;
    OnboardingLabel* m_cityHint;
    OnboardingSearchFieldView* m_searchField;
    QWidget* m_cityArea;
    CitySummaryCard* m_summaryCard;
    OnboardingLabel* m_cityHintRow;
    OnboardingLabel* m_cityMessage;
    OnboardingSeparatorView* m_separator;
    std::vector<CityResultRow*> m_resultRows;
    OnboardingLabel* m_unitsTitle;
    OnboardingLabel* m_unitsHint;
    OnboardingSegmentedControl* m_unitsControl;
    QWidget* m_lookIcon;
    OnboardingLabel* m_lookTitle;
    OnboardingLabel* m_lookHint;
    OnboardingModeCard* m_darkCard;
    OnboardingModeCard* m_lightCard;
    OnboardingLabel* m_themesCaption;
    OnboardingLabel* m_themesCaptionRight;
    OnboardingLabel* m_themeDetail;
    QMap<ThemeChoice, OnboardingThemeCard*> m_themeCards;
    std::vector<GeocodingService::Match> m_matches;
    bool m_showingResults = false;
    // Each edit or submit starts a new generation; answers and delays of older ones are dropped.
    quint64 m_searchGeneration = 0;
    quint64 m_detailGeneration = 0;
};

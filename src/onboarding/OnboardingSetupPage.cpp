/*
 * Builds and runs the setup step, turning typing, clicks and search answers into edits of one
 * selection that goes out whole through onChange. City text passes from textChanged or submitCity
 * through startSearch, the delay hook and the search hook to finishSearch, and ends as a list of
 * rows, a message or a chosen place. The summary card, the rows and the message share one area and
 * take turns in it. Late callbacks hold a QPointer to the page, and searches for typed text also
 * carry a generation number. Whatever raises that number must settle the spinner too, because a
 * dropped answer does not.
 */
#include "OnboardingSetupPage.h"

#include "OnboardingControls.h"
#include "OnboardingPalette.h"
#include "OnboardingStyle.h"
#include "look/SymbolView.h"
#include "look/Symbols.h"
#include "services/WorkerPools.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using namespace OnboardingStyle;

OnboardingSearchHooks OnboardingSearchHooks::standard()
{
    OnboardingSearchHooks hooks;
    // The context ties the timer to its owner: Qt drops the shot if that object is destroyed
    // first, so the action does not run for a page that is gone.
    hooks.delay = [](QObject* context, int milliseconds, std::function<void()> action) {
        QTimer::singleShot(milliseconds, context, std::move(action));
    };
    hooks.search = [](const QString& query, std::function<void(Matches)> done) {
        // The query is captured by value because the worker may read it after the caller's string
        // has gone.
        QtConcurrent::run(&WorkerPools::blocking(), [query]() -> Matches {
            // Nothing thrown may leave the worker: every failure reads as no answer.
            try {
                return GeocodingService::search(query);
            } catch (...) {
                return std::nullopt;
            }
        }).then(QtFuture::Launch::Sync, [done = std::move(done)](Matches found) {
            // With Launch::Sync the continuation runs on whichever thread completes the chain,
            // usually the worker, so the answer is posted to the application object's thread.
            // Being queued, done runs only after search has returned. The context is the
            // application and not the page, so done must check for itself that its page still
            // exists.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done, found] { done(found); }, Qt::QueuedConnection);
        });
    };
    return hooks;
}

namespace {

// Decomposition splits an accented letter into its base and its marks, the loop skips the marks,
// and case folding comes last: "Zürich" becomes "zurich". A letter without a decomposition stays
// as it is, so "Tromsø" does not match "Tromso".
QString folded(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

QString trimmed(const QString& text)
{
    return text.trimmed();
}

OnboardingLabel* label(const QString& text, const QFont& font, OnboardingLabel::Role role,
                       QWidget* parent)
{
    return new OnboardingLabel(text, font, role, parent);
}

QString searchingText(const QString& query)
{
    return QStringLiteral("Searching for \u201C") + query + QStringLiteral("\u201D…");
}

// Each axis is compared on its own, in degrees, and must differ by less than 0.08, about 9 km of
// latitude. Latitudes 33.45 and 33.50 are near, 33.45 and 33.55 are not.
bool near(const Place& a, const Place& b)
{
    return std::abs(a.latitude - b.latitude) < 0.08 && std::abs(a.longitude - b.longitude) < 0.08;
}

} // namespace

void CitySummaryCard::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), midY = height() / 2.0;
    // The half-point inset puts the centre of the one-point border inside the widget, so its outer
    // half is not cut off at the edge.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, body, 12, white(dark ? 0.065 : 0.72));
    strokeRounded(painter, body, 12, withAlpha(accent(), 0.38), 1);
    fillEllipse(painter, QRectF(13, midY - 15, 30, 30), withAlpha(accent(), dark ? 0.22 : 0.14));
    symbol(painter, QStringLiteral("mappin.and.ellipse"), 12, QFont::DemiBold, accent(),
           QPointF(28, midY));
    // Leaves 52 points on the left for the pin and 42 on the right for the badge. At the laid-out
    // width of 352 the text ends at 310 and the badge starts at 321.
    const qreal w = W - 94;
    drawText(painter, name, QRectF(52, 13, w, 20), uiFont(14.5, QFont::DemiBold), labelColor(dark),
             0, Qt::AlignLeft, TextKit::LineBreak::tail);
    drawText(painter, detail.isEmpty() ? QStringLiteral("Selected location") : detail,
             QRectF(52, 35, w, 15), uiFont(11), secondaryLabel(dark), 0, Qt::AlignLeft,
             TextKit::LineBreak::tail);
    const QPointF badge(W - 22, midY);
    fillEllipse(painter, QRectF(badge.x() - 9, badge.y() - 9, 18, 18), accent());
    symbol(painter, QStringLiteral("checkmark"), 7.5, QFont::Bold, white(1), badge);
}

void OnboardingSeparatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), isDark(this) ? white(0.09) : black(0.08));
}

bool OnboardingSetupPage::samePlaceName(const QString& a, const QString& b)
{
    return folded(a) == folded(b);
}

// Counts what a reader sees as characters rather than UTF-16 units: "e" followed by a combining
// accent is one. Empty text has no next boundary and gives 0.
int OnboardingSetupPage::characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

OnboardingSetupPage::OnboardingSetupPage(const OnboardingSelection& s, OnboardingSearchHooks hooks,
                                         QWidget* parent)
    : QWidget(parent), selection(s), m_hooks(std::move(hooks))
{
    // The theme cards know only dark and light, and updateThemeUI compares the mode with those
    // two, so system has to be resolved before the panels are configured. onChange is still empty
    // during construction, so this substitution is not reported.
    if (selection.mode == AppTheme::system)
        selection.mode = isDark(nullptr) ? AppTheme::dark : AppTheme::light;
    m_eyebrow = label(QStringLiteral("MAKE IT YOURS"), uiFont(10, QFont::DemiBold),
                      OnboardingLabel::Role::accent, this);
    m_eyebrow->setKern(1.5);
    m_title = label(QStringLiteral("Let's set up your dashboard."), roundedBold(27),
                    OnboardingLabel::Role::label, this);
    m_subtitle = label(QStringLiteral("Two quick choices — you can change either one at any time."),
                       uiFont(12.5), OnboardingLabel::Role::secondary, this);
    m_leftPanel = new OnboardingPanelView(this);
    m_rightPanel = new OnboardingPanelView(this);
    buildLeftPanel();
    buildRightPanel();
    configureCity();
    configureTheme();
}

void OnboardingSetupPage::buildLeftPanel()
{
    QWidget* p = m_leftPanel;
    m_cityIcon =
        makeSymbol(QStringLiteral("location.circle.fill"), 16, QFont::DemiBold, accent(), p);
    m_cityTitle = label(QStringLiteral("What city are you in?"), uiFont(14, QFont::DemiBold),
                        OnboardingLabel::Role::label, p);
    m_cityHint = label(QStringLiteral("Sets weather, sky times, and other local information."),
                       uiFont(10.5), OnboardingLabel::Role::secondary, p);
    m_searchField = new OnboardingSearchFieldView(QStringLiteral("Search for a city"), p);
    m_cityArea = new QWidget(p);
    m_separator = new OnboardingSeparatorView(p);
    m_unitsTitle = label(QStringLiteral("Temperature"), uiFont(12.5, QFont::DemiBold),
                         OnboardingLabel::Role::label, p);
    m_unitsHint = label(QStringLiteral("Used across weather and the header."), uiFont(9.8),
                        OnboardingLabel::Role::secondary, p);
    // Segment 0 is Fahrenheit and 1 is Celsius; the onChange handler in configureCity relies on
    // the same order.
    m_unitsControl = new OnboardingSegmentedControl(
        {QStringLiteral("°F  Fahrenheit"), QStringLiteral("°C  Celsius")},
        selection.celsius ? 1 : 0, p);
    m_summaryCard = new CitySummaryCard(m_cityArea);
    m_cityHintRow = label(QStringLiteral("Search above to switch cities."), uiFont(10),
                          OnboardingLabel::Role::tertiary, m_cityArea);
    m_cityMessage = label(QString(), uiFont(11), OnboardingLabel::Role::secondary, m_cityArea);
    m_cityMessage->setWrapping(true);
    m_cityMessage->hide();
}

void OnboardingSetupPage::buildRightPanel()
{
    QWidget* p = m_rightPanel;
    m_lookIcon = makeSymbol(QStringLiteral("paintpalette.fill"), 15, QFont::DemiBold, accent(), p);
    m_lookTitle = label(QStringLiteral("Choose your look."), uiFont(14, QFont::DemiBold),
                        OnboardingLabel::Role::label, p);
    m_lookHint = label(QStringLiteral("Pick Dark or Light, then a palette to match."), uiFont(10.5),
                       OnboardingLabel::Role::secondary, p);
    m_darkCard = new OnboardingModeCard(AppTheme::dark, p);
    m_lightCard = new OnboardingModeCard(AppTheme::light, p);
    m_themesCaption = label(QStringLiteral("THEMES"), uiFont(9.2, QFont::DemiBold),
                            OnboardingLabel::Role::secondary, p);
    m_themesCaption->setKern(1.3);
    m_themesCaptionRight =
        label(QStringLiteral("Tap to preview"), uiFont(9.2), OnboardingLabel::Role::tertiary, p);
    m_themesCaptionRight->setAlignment(Qt::AlignRight);
    m_themeDetail =
        label(QString(), uiFont(10.2, QFont::Medium), OnboardingLabel::Role::secondary, p);
    QPointer<OnboardingSetupPage> self = this;
    // The cards get no geometry or mode here. Their order depends on the mode, so updateThemeUI
    // places them, and it needs a card in the map for each variant that orderedVariants returns.
    for (const ThemeChoice variant : ThemeChoice::allCases()) {
        auto* card = new OnboardingThemeCard(variant, p);
        card->onSelect = [self, variant] {
            if (self)
                self->selectVariant(variant);
        };
        m_themeCards.insert(variant, card);
    }
}

void OnboardingSetupPage::configureCity()
{
    // Filled in before onTextChange is attached, so the first text cannot be taken for an edit and
    // start a search.
    m_searchField->setText(selection.place.name);
    QPointer<OnboardingSetupPage> self = this;
    m_searchField->onTextChange = [self](const QString& text) {
        if (self)
            self->textChanged(text);
    };
    m_searchField->onSubmit = [self] {
        if (self)
            self->submitCity();
    };
    m_searchField->wantsReturn = [self] { return self && self->hasPendingCity(); };
    m_unitsControl->onChange = [self](int index) {
        if (!self)
            return;
        self->selection.celsius = index == 1;
        if (self->onChange)
            self->onChange(self->selection);
    };
    showSelectedCity();
    resolveInitialDetail();
}

void OnboardingSetupPage::configureTheme()
{
    QPointer<OnboardingSetupPage> self = this;
    m_darkCard->onSelect = [self] {
        if (self)
            self->selectMode(AppTheme::dark);
    };
    m_lightCard->onSelect = [self] {
        if (self)
            self->selectMode(AppTheme::light);
    };
    updateThemeUI();
}

// The layout is fixed and does not use the new size: the panels take 392 and 408 points with a gap
// of 20, 820 in all. Coordinates are relative to each widget's parent, so the card, hint, message
// and rows are measured from the city area. The theme cards are left to updateThemeUI.
void OnboardingSetupPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_eyebrow->setGeometry(0, 0, 320, 14);
    m_title->setGeometry(0, 17, 800, 34);
    m_subtitle->setGeometry(0, 53, 700, 17);
    m_leftPanel->setGeometry(0, 80, 392, 386);
    m_rightPanel->setGeometry(412, 80, 408, 386);
    m_cityIcon->setGeometry(20, 19, 20, 20);
    m_cityTitle->setGeometry(47, 19, 325, 19);
    m_cityHint->setGeometry(47, 38, 325, 15);
    m_searchField->setGeometry(20, 64, 352, 42);
    m_cityArea->setGeometry(20, 116, 352, 174);
    m_separator->setGeometry(20, 298, 352, 1);
    m_unitsTitle->setGeometry(20, 312, 170, 17);
    m_unitsControl->setGeometry(188, 304, 184, 34);
    m_unitsHint->setGeometry(20, 346, 352, 14);
    m_summaryCard->setGeometry(0, 0, 352, 64);
    m_cityHintRow->setGeometry(2, 72, 348, 15);
    m_cityMessage->setGeometry(4, 8, 344, 42);
    for (std::size_t i = 0; i < m_resultRows.size(); ++i)
        m_resultRows[i]->setGeometry(0, 34 * int(i), 352, 32);
    m_lookIcon->setGeometry(20, 19, 20, 20);
    m_lookTitle->setGeometry(47, 19, 330, 19);
    m_lookHint->setGeometry(47, 38, 330, 15);
    m_darkCard->setGeometry(20, 62, 179, 54);
    m_lightCard->setGeometry(209, 62, 179, 54);
    m_themesCaption->setGeometry(20, 127, 160, 12);
    m_themesCaptionRight->setGeometry(248, 127, 140, 12);
    m_themeDetail->setGeometry(20, 350, 368, 14);
}

void OnboardingSetupPage::setSpinning(bool spinning)
{
    m_searchField->setSpinning(spinning);
}

// Leaves m_matches and the spinner alone. Old matches may therefore outlive their rows, and
// clearing m_showingResults is what keeps submitCity from taking one of them.
void OnboardingSetupPage::showMessage(const QString& message)
{
    m_showingResults = false;
    clearResultRows();
    m_summaryCard->hide();
    m_cityHintRow->hide();
    m_cityMessage->show();
    m_cityMessage->setText(message);
}

void OnboardingSetupPage::clearResultRows()
{
    // A place taken from the keyboard leaves the focus in the field, not on the next control.
    for (CityResultRow* row : m_resultRows) {
        if (row->hasFocus())
            m_searchField->textField()->setFocus(Qt::OtherFocusReason);
    }
    // Deletion is deferred because a click on a row leads here through select while that row's own
    // callback is still running. Deleting it at once would destroy the callback and the match it
    // holds.
    for (CityResultRow* row : m_resultRows)
        row->deleteLater();
    // The rows live on until the event loop deletes them, so they are hidden now to make way for
    // what comes next. This must follow the focus loop, since hiding a focused widget makes Qt
    // move the focus on.
    for (CityResultRow* row : m_resultRows)
        row->hide();
    m_resultRows.clear();
}

void OnboardingSetupPage::textChanged(const QString& text)
{
    ++m_searchGeneration; // cancels the pending or running search
    const QString q = trimmed(text);
    // Emptying the field does not clear the choice: the card of the selected city comes back.
    // Retyping its name in another case, such as "phoenix" for "Phoenix", does the same without a
    // search.
    if (q.isEmpty() || samePlaceName(q, selection.place.name)) {
        showSelectedCity();
        return;
    }
    if (characterCount(q) < 2) {
        showMessage(QStringLiteral("Keep typing — city names need at least two letters."));
        // The search cancelled above will not stop the spinner when its answer is dropped, so it
        // is stopped here.
        setSpinning(false);
        return;
    }
    // Keys pressed at 0, 100 and 200 ms start three delays. Those ending at 320 and 420 ms find a
    // newer generation and do nothing; only the one ending at 520 ms searches.
    startSearch(q, debounceMilliseconds, false);
}

void OnboardingSetupPage::submitCity()
{
    // Both tests are needed, as m_matches can still hold an earlier query's places while a message
    // is shown.
    if (m_showingResults && !m_matches.empty()) {
        select(m_matches.front());
        return;
    }
    const QString q = trimmed(m_searchField->text());
    if (q.isEmpty())
        return;
    if (samePlaceName(q, selection.place.name)) {
        showSelectedCity();
        return;
    }
    if (characterCount(q) < 2)
        return;
    // Cancels the search that typing has already scheduled for the same text. Otherwise its answer
    // could come as well and open a list where Return is meant to take the first match.
    ++m_searchGeneration;
    startSearch(q, submitMilliseconds, true);
}

// Stays true while a search is waiting or running, because the field then still differs from the
// chosen name.
bool OnboardingSetupPage::hasPendingCity() const
{
    if (m_showingResults && !m_matches.empty())
        return true;
    const QString q = trimmed(m_searchField->text());
    return !q.isEmpty() && !samePlaceName(q, selection.place.name);
}

std::vector<QWidget*> OnboardingSetupPage::focusOrder() const
{
    std::vector<QWidget*> order{m_searchField->textField()};
    order.insert(order.end(), m_resultRows.begin(), m_resultRows.end());
    order.insert(order.end(), {m_unitsControl, m_darkCard, m_lightCard});
    // Uses the same order as the layout in updateThemeUI, so that Tab follows the grid after a
    // change of mode.
    for (const ThemeChoice variant : OnboardingThemeCopy::orderedVariants(selection.mode))
        order.push_back(m_themeCards.value(variant));
    return order;
}

void OnboardingSetupPage::takeFocus()
{
    // The Tab reason matters: a Qt line edit selects its whole text when it gets the focus that
    // way, but not for OtherFocusReason, which clearResultRows uses.
    m_searchField->textField()->setFocus(Qt::TabFocusReason);
}

// The caller must raise m_searchGeneration first, since the value is copied here as this search's
// identity. It is checked twice: after the delay, to save a needless lookup, and in finishSearch,
// for edits made while the lookup ran.
void OnboardingSetupPage::startSearch(const QString& q, int delay, bool selectFirst)
{
    showMessage(searchingText(q));
    setSpinning(true);
    const quint64 generation = m_searchGeneration;
    QPointer<OnboardingSetupPage> self = this;
    m_hooks.delay(this, delay, [self, generation, q, selectFirst] {
        if (!self || generation != self->m_searchGeneration)
            return;
        self->m_hooks.search(
            q, [self, generation, q, selectFirst](const OnboardingSearchHooks::Matches& found) {
                if (self)
                    self->finishSearch(generation, q, selectFirst, found);
            });
    });
}

void OnboardingSetupPage::finishSearch(quint64 generation, const QString& q, bool selectFirst,
                                       const OnboardingSearchHooks::Matches& found)
{
    if (generation != m_searchGeneration)
        return; // cancelled by a later edit
    if (!found) {
        // The geocoder reports "nothing found" as a failure too, so this is the no-match text.
        m_matches.clear();
        showMessage(QStringLiteral("No matches for \u201C") + q +
                    QStringLiteral("\u201D. Check the spelling and try again."));
        setSpinning(false);
        return;
    }
    if (!samePlaceName(trimmed(m_searchField->text()), q))
        return; // stale: the field holds another query now
    m_matches = *found;
    // After Return the first match is taken without showing a list. An empty answer goes to
    // showMatches either way, which turns it into a message.
    if (selectFirst && !m_matches.empty())
        select(m_matches.front());
    else
        showMatches(m_matches);
}

void OnboardingSetupPage::showMatches(const std::vector<GeocodingService::Match>& matches)
{
    m_showingResults = true;
    clearResultRows();
    m_summaryCard->hide();
    m_cityHintRow->hide();
    setSpinning(false);
    if (matches.empty()) {
        showMessage(QStringLiteral("No matches. Check the spelling and try again."));
        setSpinning(false);
        return;
    }
    m_cityMessage->hide();
    QPointer<OnboardingSetupPage> self = this;
    // Five rows, 34 points apart and 32 high, end at 168 and fit the city area's 174. Further
    // matches stay in m_matches without a row.
    const std::size_t shown = std::min<std::size_t>(matches.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) {
        // A copy for the row's callback: select empties m_matches while that callback is running,
        // so a reference into the list would dangle.
        const GeocodingService::Match match = matches[i];
        auto* row = new CityResultRow(match.name, match.detail, near(match.place, selection.place),
                                      m_cityArea);
        row->setGeometry(0, 34 * int(i), 352, 32);
        row->onSelect = [self, match] {
            if (self)
                self->select(match);
        };
        // A child added to a parent that is already visible stays hidden until it is shown.
        row->show();
        m_resultRows.push_back(row);
    }
}

void OnboardingSetupPage::select(const GeocodingService::Match& match)
{
    // The place is stored before the field gets its new name, because textChanged and
    // hasPendingCity compare the field with selection.place.name.
    selection.place = match.place;
    selection.detail = match.detail;
    // Drops any search still under way, so that a late answer cannot replace the choice with a
    // list.
    ++m_searchGeneration;
    m_searchField->setText(match.name);
    setSpinning(false);
    // The argument may be m_matches.front() itself, as when submitCity calls, so everything read
    // from match has to come before this line.
    m_matches.clear();
    showSelectedCity();
    if (onChange)
        onChange(selection);
}

void OnboardingSetupPage::showSelectedCity()
{
    m_showingResults = false;
    clearResultRows();
    m_summaryCard->show();
    m_cityHintRow->show();
    m_cityMessage->hide();
    m_summaryCard->name = selection.place.name;
    m_summaryCard->detail = selection.detail;
    // The name and detail are plain fields that do not repaint the card when they change.
    m_summaryCard->update();
    setSpinning(false);
}

// Looks up the region line for a starting city that came without one. Only the detail is taken
// from the answer; the name and coordinates stay as they were given.
void OnboardingSetupPage::resolveInitialDetail()
{
    if (!selection.detail.isEmpty())
        return;
    // Counted apart from m_searchGeneration, so typing in the field does not cancel this lookup. A
    // change of city is caught by comparing coordinates instead.
    const quint64 generation = ++m_detailGeneration;
    const Place start = selection.place;
    QPointer<OnboardingSetupPage> self = this;
    m_hooks.search(
        start.name, [self, generation, start](const OnboardingSearchHooks::Matches& found) {
            if (!self || generation != self->m_detailGeneration || !found || found->empty())
                return;
            if (!near(self->selection.place, start))
                return; // the user chose another city meanwhile
            const GeocodingService::Match* best = nullptr;
            double bestDistance = 0;
            // Picks the match with the smallest sum of latitude and longitude differences, so the
            // geocoder's order decides only between equals. The list is known not to be empty, so
            // best is set after the loop.
            for (const GeocodingService::Match& match : *found) {
                const double distance = std::abs(match.place.latitude - start.latitude) +
                                        std::abs(match.place.longitude - start.longitude);
                if (!best || distance < bestDistance) {
                    best = &match;
                    bestDistance = distance;
                }
            }
            // Keeps out a namesake elsewhere. Offsets of 0.25 and 0.23 degrees add up to 0.48 and
            // pass; 0.65 and 0.27 make 0.92, and the detail stays empty.
            if (bestDistance >= 0.8)
                return;
            self->selection.detail = best->detail;
            // An open result list is left in place; the new detail appears when the card is next
            // shown.
            if (!self->m_showingResults)
                self->showSelectedCity();
            if (self->onChange)
                self->onChange(self->selection);
        });
}

void OnboardingSetupPage::selectMode(AppTheme mode)
{
    // Choosing the current mode again changes nothing and sends no report; selectVariant follows
    // the same rule.
    if (mode == selection.mode)
        return;
    selection.mode = mode;
    updateThemeUI();
    if (onChange)
        onChange(selection);
}

void OnboardingSetupPage::selectVariant(ThemeChoice variant)
{
    if (variant == selection.variant)
        return;
    selection.variant = variant;
    updateThemeUI();
    if (onChange)
        onChange(selection);
}

void OnboardingSetupPage::updateThemeUI()
{
    m_darkCard->setSelected(selection.mode == AppTheme::dark);
    m_lightCard->setSelected(selection.mode == AppTheme::light);
    const std::vector<ThemeChoice> order = OnboardingThemeCopy::orderedVariants(selection.mode);
    for (std::size_t j = 0; j < order.size(); ++j) {
        OnboardingThemeCard* card = m_themeCards.value(order[j]);
        card->setMode(selection.mode);
        card->setSelected(order[j] == selection.variant);
        // Three columns: cards about 116.7 wide with gaps of 9 fill the 368 points inside the
        // panel's margins. Index 4 is column 1, row 1, so it starts near x 145.7 and y 214. A
        // third row would end at 342, just above the detail line at 350.
        card->setGeometry(
            QRectF(20 + (j % 3) * 377.0 / 3, 146 + (j / 3) * 68.0, 350.0 / 3, 60).toRect());
    }
    // The text depends on both variant and mode, so it is renewed on a change of either.
    m_themeDetail->setText(OnboardingThemeCopy::detail(selection.variant, selection.mode));
}

/*
 * Runs the setup assistant: six pages under a shared header and footer, stepped through with Back
 * and a primary button. m_selection is the single current state; a page reports a change through
 * its onChange, and the matching handler stores it and pushes it into the other pages that use it.
 * showPage swaps pages, at once or with a sliding fade that finishTransition cleans up, and
 * m_transitioning blocks navigation in between. The choices leave through onFinish on the last
 * page; before that only the mode is announced, through onModePreview. The backdrop is cached in a
 * pixmap and redrawn when its key changes.
 */
#include "OnboardingRootView.h"

#include "OnboardingBoardsPage.h"
#include "OnboardingChrome.h"
#include "OnboardingPalette.h"
#include "OnboardingPillPage.h"
#include "OnboardingReadyPage.h"
#include "OnboardingShowcaseView.h"
#include "OnboardingStyle.h"
#include "OnboardingWelcomePage.h"
#include "look/KeyEquivalent.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QWindow>

using namespace OnboardingStyle;

namespace {

// Sized for the 900 by 640 window: 40 units of margin on both sides, and a bottom edge at y 540,
// just above the primary button at 550.
const QRect pageRect(40, 66, 820, 474);

// One row per page index, in the order of m_pages. Steps and pages are counted apart: the first
// two pages share step 1, so six pages make five steps. The strings are read as UTF-8.
struct PageRow {
    int step;
    const char* stepName;
    // The step as a share of five, so step 3 gives 0.6.
    qreal progress;
    const char* primaryTitle;
    const char* primarySymbol;
    const char* hint;
};

// The hint of the setup step is left out: nothing is kept before the last page, so the
// choices do not save as they are made.
const PageRow pageRows[OnboardingRootView::pageCount] = {
    {1, "Welcome", 0.2, "Get started", "arrow.right",
     "A quick five-step setup · takes under a minute"},
    {1, "Welcome", 0.2, "Continue", "arrow.right", "You can go back anytime"},
    {2, "Set up", 0.4, "Continue", "arrow.right", ""},
    {3, "Top pill", 0.6, "Continue", "arrow.right",
     "Pick what appears in the capsule at the top of Vantobel"},
    {4, "Boards", 0.8, "Continue", "arrow.right",
     "Pick a starter set — boards are just tabs, easy to change later."},
    {5, "Ready", 1.0, "Open Vantobel", "sparkles",
     "Reopen this anytime from Help → Setup Assistant"},
};

} // namespace

// Resolves system to a concrete mode once, at construction, so the pages start from dark or light.
// Other modes pass through unchanged.
AppTheme OnboardingRootView::rootMode(AppTheme mode)
{
    if (mode == AppTheme::system)
        return isDark(nullptr) ? AppTheme::dark : AppTheme::light;
    return mode;
}

OnboardingRootView::OnboardingRootView(const OnboardingSelection& selection,
                                       OnboardingSearchHooks hooks, QWidget* parent)
    : QWidget(parent), m_hooks(std::move(hooks))
{
    m_logo = new OnboardingLogoView(this);
    m_brandLabel = new OnboardingLabel(QStringLiteral("Vantobel"), uiFont(13, QFont::DemiBold),
                                       OnboardingLabel::Role::label, this);
    m_stepLabel = new OnboardingLabel(QString(), uiFont(10.5, QFont::Medium),
                                      OnboardingLabel::Role::secondary, this);
    m_stepLabel->setAlignment(Qt::AlignRight);
    m_progressView = new OnboardingProgressView(this);
    m_backButton =
        new OnboardingPillButton(QStringLiteral("Back"), OnboardingPillButton::Style::secondary,
                                 QStringLiteral("chevron.left"), this);
    m_primaryButton = new OnboardingPillButton(QStringLiteral("Get started"),
                                               OnboardingPillButton::Style::primary,
                                               QStringLiteral("arrow.right"), this);
    m_hintLabel =
        new OnboardingLabel(QString(), uiFont(10.5), OnboardingLabel::Role::secondary, this);
    m_hintLabel->setAlignment(Qt::AlignHCenter);

    // The pages are created without a parent and adopted in the loop below, where the root becomes
    // their owner.
    m_featuresPage = new OnboardingFeaturesPage();
    m_readyPage = new OnboardingReadyPage();
    m_selection = selection;
    // The mode has to be resolved before the next pages are built, because they are constructed
    // from m_selection. m_lastPreviewedMode starts at the same value, so the opening mode is not
    // announced as a change.
    m_selection.mode = rootMode(selection.mode);
    m_lastPreviewedMode = m_selection.mode;
    m_welcomePage = new OnboardingWelcomePage(m_selection);
    // Takes the hooks from the member, since the parameter was moved from in the initialiser list.
    m_setupPage = new OnboardingSetupPage(m_selection, m_hooks);
    m_pillPage = new OnboardingPillPage(m_selection);
    m_boardsPage = new OnboardingBoardsPage(m_selection);
    // The order fixes the page indexes; the switch in showPage and the rows of pageRows rely on
    // it.
    m_pages = {m_welcomePage, m_featuresPage, m_setupPage, m_pillPage, m_boardsPage, m_readyPage};
    // The root owns every page for the window's life; only the shown one is a child.
    for (QWidget* page : m_pages) {
        page->setParent(this);
        // An explicit hide keeps Qt from showing the page along with the root; showPage reveals it
        // when its turn comes.
        page->hide();
    }
    resize(900, 640);

    connect(m_backButton, &QAbstractButton::clicked, this, [this] { goBack(); });
    connect(m_primaryButton, &QAbstractButton::clicked, this, [this] { goNext(); });
    // The primary button's key equivalent: Return (and Enter) wherever it lands in the window,
    // matched as a window shortcut. A focused button takes it first, and so does the city
    // field while it has a search to run or a found place to take.
    KeyEquivalent::add(m_primaryButton, QKeySequence(Qt::Key_Return));
    // The callbacks hold a guarded pointer, which turns null when the root is destroyed, so a late
    // report does nothing.
    QPointer<OnboardingRootView> self = this;
    m_setupPage->onChange = [self](const OnboardingSelection& s) {
        if (self)
            self->handleSelectionChange(s);
    };
    m_pillPage->onChange = [self](const OnboardingSelection& s) {
        if (self)
            self->handlePillSelectionChange(s);
    };
    m_boardsPage->onChange = [self](const OnboardingSelection& s) {
        if (self)
            self->handleBoardsSelectionChange(s);
    };
    // The first page has to come up without animation: the animated path needs an active page to
    // slide away.
    showPage(0, false);
}

// Returns null for an index outside 0 to pageCount - 1, which showPage treats as nothing to do.
QWidget* OnboardingRootView::page(int index) const
{
    return index >= 0 && index < pageCount ? m_pages[std::size_t(index)] : nullptr;
}

// The showcase keeps its own selection, so it has to be set and repainted apart from the page.
void OnboardingRootView::pushIntoWelcome(const OnboardingSelection& s)
{
    m_welcomePage->selection = s;
    m_welcomePage->showcase()->selection = s;
    m_welcomePage->showcase()->update();
}

void OnboardingRootView::pushIntoReady(const OnboardingSelection& s)
{
    m_readyPage->selection = s;
    m_readyPage->applySelection();
}

// Refreshes the target from m_selection, then swaps it in. The features page takes no selection,
// and the setup page gets its copy from the change handlers, so both fall to the default case.
void OnboardingRootView::showPage(int index, bool animated)
{
    QWidget* target = page(index);
    if (!target)
        return;
    switch (index) {
    case 0:
        pushIntoWelcome(m_selection);
        break;
    case 3:
        m_pillPage->selection = m_selection;
        m_pillPage->syncUI();
        break;
    case 4:
        m_boardsPage->selection = m_selection;
        m_boardsPage->syncUI();
        break;
    case 5:
        pushIntoReady(m_selection);
        break;
    default:
        break;
    }
    target->setGeometry(pageRect);
    // Shows and focuses the target before hiding the old page, and drops any opacity effect left
    // on it.
    if (!animated) {
        target->setGraphicsEffect(nullptr);
        target->setGeometry(pageRect);
        target->show();
        focusInto(target);
        if (m_activePage && m_activePage != target)
            m_activePage->hide();
        m_currentIndex = index;
        m_activePage = target;
        updateChrome();
        return;
    }
    // A fade needs a page to leave and no other fade running; otherwise the current page and index
    // stay as they are.
    if (!m_activePage || m_transitioning)
        return;
    m_transitioning = true;
    // Forward gives 1: the new page slides from x 62 to 40 while the old one goes from 40 to 18.
    // Back gives -1 and mirrors both.
    const int d = index < m_currentIndex ? -1 : 1;
    QPointer<QWidget> outgoing = m_activePage.data();
    QPointer<QWidget> incoming = target;
    // setGraphicsEffect hands the effect to the widget, so clearing it in finishTransition also
    // deletes it.
    auto* inOpacity = new QGraphicsOpacityEffect(target);
    inOpacity->setOpacity(0);
    target->setGraphicsEffect(inOpacity);
    auto* outOpacity = new QGraphicsOpacityEffect(outgoing);
    outOpacity->setOpacity(1);
    outgoing->setGraphicsEffect(outOpacity);
    target->move(pageRect.topLeft() + QPoint(22 * d, 0));
    target->show();
    target->raise();
    // The keys go to the new page from now on; the old one only fades out.
    focusInto(target);
    // The new page counts as current from the start of the fade, so the header and footer change
    // at once. outgoing was saved above because this replaces m_activePage.
    m_currentIndex = index;
    m_activePage = target;
    updateChrome();

    auto* group = new QParallelAnimationGroup(this);
    const auto animate = [group](QObject* object, const QByteArray& property, const QVariant& from,
                                 const QVariant& to) {
        auto* animation = new QPropertyAnimation(object, property, group);
        animation->setDuration(240);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    animate(target, "pos", target->pos(), pageRect.topLeft());
    animate(inOpacity, "opacity", 0.0, 1.0);
    animate(outgoing, "pos", pageRect.topLeft(), pageRect.topLeft() - QPoint(22 * d, 0));
    animate(outOpacity, "opacity", 1.0, 0.0);
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);

    QPointer<OnboardingRootView> self = this;
    // The cleanup is timed by the delay hook, not by the end of the animation. The root and both
    // pages are held by guarded pointers because they may be gone by then.
    m_hooks.delay(this, transitionMilliseconds, [self, incoming, outgoing] {
        if (self)
            self->finishTransition(incoming, outgoing);
    });
}

void OnboardingRootView::finishTransition(QPointer<QWidget> incoming, QPointer<QWidget> outgoing)
{
    // Stopping comes first, so the animation no longer moves the pages or sets the opacity effects
    // that are removed below.
    if (m_animation)
        m_animation->stop();
    // A page that has become the active one again is not hidden. The old page ended 22 units off
    // to the side, so its geometry is put back for the next visit.
    if (outgoing && outgoing != m_activePage) {
        // A click on the fading page may have taken the focus back into it.
        const QWidget* focus = QApplication::focusWidget();
        if (m_activePage && focus && outgoing->isAncestorOf(focus))
            focusInto(m_activePage);
        outgoing->hide();
        outgoing->setGraphicsEffect(nullptr);
        outgoing->setGeometry(pageRect);
    }
    if (incoming) {
        incoming->setGraphicsEffect(nullptr);
        if (incoming == m_activePage)
            incoming->setGeometry(pageRect);
    }
    // Cleared last, once both pages are back in order; from here goNext and goBack respond again.
    m_transitioning = false;
}

// The setup page chooses the control to focus itself; on the others the page widget takes the
// focus.
void OnboardingRootView::focusInto(QWidget* page)
{
    if (page == m_setupPage)
        m_setupPage->takeFocus();
    else
        page->setFocus(Qt::OtherFocusReason);
}

// The page's own controls come first, then Back and the primary button. Controls that are
// disabled, hidden or not reachable by Tab drop out, as Back does on the first page.
std::vector<QWidget*> OnboardingRootView::focusOrder() const
{
    std::vector<QWidget*> candidates;
    if (m_activePage == m_setupPage)
        candidates = m_setupPage->focusOrder();
    else if (m_activePage == m_pillPage)
        candidates = m_pillPage->focusOrder();
    else if (m_activePage == m_boardsPage)
        candidates = m_boardsPage->focusOrder();
    candidates.push_back(m_backButton);
    candidates.push_back(m_primaryButton);
    std::vector<QWidget*> order;
    for (QWidget* widget : candidates) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->isVisibleTo(this))
            order.push_back(widget);
    }
    return order;
}

bool OnboardingRootView::focusNextPrevChild(bool next)
{
    // Every Tab in the assistant lands here: the pages and the controls hand it up.
    const std::vector<QWidget*> order = focusOrder();
    if (order.empty())
        return QWidget::focusNextPrevChild(next);
    const auto current = std::find(order.begin(), order.end(), QApplication::focusWidget());
    const std::size_t n = order.size();
    // Used when the focus is on something outside the list, such as a page widget: Tab enters at
    // the first control and Shift+Tab at the last.
    std::size_t index = next ? 0 : n - 1;
    if (current != order.end()) {
        const std::size_t at = std::size_t(current - order.begin());
        // Wraps at both ends. With n = 4, Tab from 3 gives 4 % 4 = 0, and Shift+Tab from 0 gives 3
        // % 4 = 3; adding n first keeps the unsigned value from going below zero.
        index = next ? (at + 1) % n : (at + n - 1) % n;
    }
    order[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Reads m_currentIndex, so showPage sets that before calling. Index 3 gives "Step 3 of 5  ·  Top
// pill" and a progress of 0.6.
void OnboardingRootView::updateChrome()
{
    const PageRow& row = pageRows[std::clamp(m_currentIndex, 0, pageCount - 1)];
    m_stepLabel->setText(QStringLiteral("Step ") + QString::number(row.step) +
                         QStringLiteral(" of 5  \u00B7  ") + QString::fromUtf8(row.stepName));
    m_progressView->setProgress(row.progress);
    m_backButton->setVisible(m_currentIndex > 0);
    m_primaryButton->update(QString::fromUtf8(row.primaryTitle),
                            QString::fromUtf8(row.primarySymbol),
                            OnboardingPillButton::Style::primary);
    m_hintLabel->setText(QString::fromUtf8(row.hint));
}

void OnboardingRootView::goNext()
{
    if (m_transitioning)
        return;
    // On the last page the button finishes instead of moving on. The root only reports the result
    // and does not close itself; that is left to onFinish.
    if (m_currentIndex >= pageCount - 1) {
        if (onFinish)
            onFinish(OnboardingResult::from(m_selection));
        return;
    }
    showPage(m_currentIndex + 1, true);
}

void OnboardingRootView::goBack()
{
    if (m_currentIndex <= 0 || m_transitioning)
        return;
    showPage(m_currentIndex - 1, true);
}

// Handles changes from the setup page, which is the one page with a selection that is not written
// back to. The repaint picks up a new mode or variant through the backdrop key.
void OnboardingRootView::handleSelectionChange(const OnboardingSelection& s)
{
    m_selection = s;
    pushIntoWelcome(s);
    m_pillPage->selection = s;
    m_pillPage->syncUI();
    m_boardsPage->selection = s;
    m_boardsPage->syncUI();
    pushIntoReady(s);
    update();
    // Announces the mode only when it differs from the last one announced, so picking a city does
    // not trigger a preview. The new mode is stored before the call, so a nested report of the
    // same mode stays quiet.
    if (s.mode != m_lastPreviewedMode) {
        m_lastPreviewedMode = s.mode;
        if (onModePreview)
            onModePreview(s.mode);
    }
}

void OnboardingRootView::handlePillSelectionChange(const OnboardingSelection& s)
{
    m_selection = s;
    pushIntoWelcome(s);
    // The setup page's copy must follow, because handleSelectionChange replaces m_selection whole
    // and an old copy could bring back earlier pill choices.
    m_setupPage->selection = s;
    m_boardsPage->selection = s;
    m_boardsPage->syncUI();
    pushIntoReady(s);
    update();
}

// Mirrors the pill handler with the roles swapped: the boards page is the source, so the pill page
// is synced instead.
void OnboardingRootView::handleBoardsSelectionChange(const OnboardingSelection& s)
{
    m_selection = s;
    pushIntoWelcome(s);
    m_setupPage->selection = s;
    m_pillPage->selection = s;
    m_pillPage->syncUI();
    pushIntoReady(s);
    update();
}

void OnboardingRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_logo->setGeometry(40, 16, 24, 24);
    m_brandLabel->setGeometry(72, 19, 160, 17);
    m_stepLabel->setGeometry(540, 22, 320, 14);
    m_progressView->setGeometry(40, 50, 820, 3);
    m_backButton->setGeometry(40, 554, 98, 40);
    m_primaryButton->setGeometry(692, 550, 168, 44);
    m_hintLabel->setGeometry(164, 566, 504, 16);
    // During a fade the animation owns the pages' positions; finishTransition sets the final
    // geometry.
    if (!m_transitioning && m_activePage)
        m_activePage->setGeometry(pageRect);
}

void OnboardingRootView::mousePressEvent(QMouseEvent* event)
{
    // The window moves when dragged by its background.
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
    QWidget::mousePressEvent(event);
}

void OnboardingRootView::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    // The mode as resolved: "system" follows the desktop.
    const bool dark = OnboardingPalette::make(m_selection.mode, m_selection.variant).isDark;
    // The resolved dark flag is part of the key because a mode of system stays equal while the
    // desktop switches between dark and light.
    const BackdropKey key{size(), ratio, m_selection.mode, m_selection.variant, dark};
    if (key != m_backdropKey) {
        // Allocated in device pixels: 900 by 640 at ratio 2 makes 1800 by 1280. Setting the ratio
        // lets paintBackdrop keep working in widget units, and the fill is needed because a new
        // pixmap starts with undefined contents.
        m_backdrop = QPixmap((QSizeF(size()) * ratio).toSize());
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdrop.fill(Qt::transparent);
        QPainter backdrop(&m_backdrop);
        paintBackdrop(backdrop);
        m_backdropKey = key;
        ++m_backdropRenders;
    }
    QPainter painter(this);
    const QRect area = event->rect();
    // Copies just the exposed area. The source rectangle is in device pixels, so at ratio 2 an
    // area at (10, 20) sized 30 by 40 reads from (20, 40) sized 60 by 80.
    painter.drawPixmap(area, m_backdrop,
                       QRectF(QRectF(area).topLeft() * ratio, QSizeF(area.size()) * ratio));
}

// Layers from back to front: a vertical gradient, three glows, a tilted group of four tiles and a
// grid of dots. The painter is expected to work in widget units.
void OnboardingRootView::paintBackdrop(QPainter& painter)
{
    const OnboardingPalette p = OnboardingPalette::make(m_selection.mode, m_selection.variant);
    const bool dark = p.isDark;
    const qreal w = width(), h = height();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(w / 2, 0, w / 2, h);
    background.setColorAt(0, p.bgTop);
    background.setColorAt(1, p.bgBottom);
    painter.fillRect(rect(), background);
    // Fades to the same colour at zero alpha. Past the radius the gradient keeps that last stop,
    // so filling the whole rectangle leaves the rest untouched.
    const auto glow = [&](const QColor& color, qreal alpha, QPointF centre, qreal radius) {
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, withAlpha(color, alpha));
        gradient.setColorAt(1, withAlpha(color, 0));
        painter.fillRect(rect(), gradient);
    };
    glow(p.accentA, dark ? 0.20 : 0.16, QPointF(0.18 * w, 0.10 * h), 520);
    glow(p.accentD, dark ? 0.17 : 0.13, QPointF(0.92 * w, 0.78 * h), 500);
    glow(p.accentC, dark ? 0.08 : 0.05, QPointF(0.56 * w, 0.02 * h), 360);
    painter.save();
    painter.translate(w - 108, h - 100);
    // Converts -0.16 radians to the degrees Qt expects, about -9.2, which tilts the tiles
    // counter-clockwise around the translated origin. They lie 6 units from it on each side,
    // leaving gaps of 12.
    painter.rotate(-0.16 * 180 / M_PI);
    const qreal a = dark ? 0.065 : 0.075;
    fillRounded(painter, QRectF(-88, -88, 82, 82), 22, withAlpha(p.accentA, a));
    fillRounded(painter, QRectF(6, -88, 82, 82), 22, withAlpha(p.accentB, a));
    fillRounded(painter, QRectF(-88, 6, 82, 82), 22, withAlpha(p.accentC, a));
    fillRounded(painter, QRectF(6, 6, 82, 82), 22, withAlpha(p.accentD, a));
    painter.restore();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? white(0.055) : black(0.045));
    // At 900 by 640 this makes 21 rows of 34 dots, 714 ellipses, which the cached pixmap spares
    // ordinary repaints.
    for (qreal y = 86; y < h - 16; y += 26)
        for (qreal x = 22; x < w - 12; x += 26)
            painter.drawEllipse(QPointF(x, y), 0.8, 0.8);
}

/*
 * Lets the user choose what the header pill shows, with the page's selection as the single source
 * of truth. A click on a card or the metric picker runs a callback that changes the selection and
 * calls report(), which refreshes the controls through syncUI() and then passes the selection on
 * through onChange. The cards and the panel never change the selection themselves; they display
 * what syncUI() pushes into them. Item cards are addressed by position, so the flag table, the
 * card table and the indices in syncUI() must keep the same order.
 */
#include "OnboardingPillPage.h"

#include "OnboardingControls.h"
#include "OnboardingPillPreviewView.h"

#include <QPainter>
#include <QPointer>

using namespace OnboardingStyle;

namespace {

// Pointers to members let one toggle handler and one loop serve the six flags. Position i belongs
// to card i, so a new or moved entry has to be matched in the constructor's tables and in
// syncUI().
bool HeaderStatusDisplay::*const flags[6] = {
    &HeaderStatusDisplay::showsCity, &HeaderStatusDisplay::showsTime,
    &HeaderStatusDisplay::showsTemp, &HeaderStatusDisplay::showsMoon,
    &HeaderStatusDisplay::showsAir,  &HeaderStatusDisplay::showsNetwork,
};

// Sample subtitle for the network card. The chosen metric comes first, so the text visibly changes
// when the picker does.
QString networkSubtitle(HeaderNetworkMetric metric)
{
    switch (HeaderNetworkMetric::Case(metric)) {
    case HeaderNetworkMetric::latency:
        return QStringLiteral("15 ms · Example ISP");
    case HeaderNetworkMetric::ip:
        return QStringLiteral("192.0.2.41 · Example ISP");
    case HeaderNetworkMetric::provider:
        return QStringLiteral("Example ISP · 192.0.2.41");
    }
    return {};
}

QString metricTitle(HeaderNetworkMetric metric)
{
    switch (HeaderNetworkMetric::Case(metric)) {
    case HeaderNetworkMetric::latency:
        return QStringLiteral("Latency");
    case HeaderNetworkMetric::ip:
        return QStringLiteral("IP address");
    case HeaderNetworkMetric::provider:
        return QStringLiteral("Provider");
    }
    return {};
}

// The parent owns the returned label. This is usable from the member initialisers below because
// the QWidget base is already constructed when they run.
OnboardingLabel* label(const QString& text, const QFont& font, OnboardingLabel::Role role,
                       QWidget* parent, qreal kern = 0)
{
    auto* l = new OnboardingLabel(text, font, role, parent);
    if (kern != 0)
        l->setKern(kern);
    return l;
}

} // namespace

OnboardingPillItemCard::OnboardingPillItemCard(const QString& symbol, const QString& title,
                                               const QString& subtitle, const QColor& accent,
                                               QWidget* parent)
    : OnboardingControl(parent), m_symbol(symbol), m_title(title), m_subtitle(subtitle),
      m_accent(accent)
{
    setAccessibleName(title);
}

void OnboardingPillItemCard::setSubtitleText(const QString& subtitle)
{
    m_subtitle = subtitle;
    update();
}

// Sets the state without calling onToggle, so the page can push values in without starting another
// round of changes. The accessible description carries the switch state as 1 or 0 and has to
// change along with it.
void OnboardingPillItemCard::setOn(bool on)
{
    m_isOn = on;
    setAccessibleDescription(on ? QStringLiteral("1") : QStringLiteral("0"));
    update();
}

// This is the card's own flag, not QWidget's enabled state. isActive() returns it, so the flag is
// stored before the cursor is refreshed.
void OnboardingPillItemCard::setEnabledState(bool enabled)
{
    m_enabledState = enabled;
    refreshCursor();
    update();
}

// The card does not flip m_isOn here. The owner decides, and the new state comes back through
// setOn(); without a handler a click changes nothing.
void OnboardingPillItemCard::clicked(QPointF)
{
    if (m_enabledState && onToggle)
        onToggle();
}

void OnboardingPillItemCard::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    // Dimming works by multiplying alpha. The icon tile of a switched-on but disabled card is
    // filled at 0.22 * 0.42, about 0.09.
    const qreal state = m_enabledState ? 1.0 : 0.42;
    // The highlighted body needs both flags, while the tile and the switch below look at m_isOn
    // alone. A disabled card therefore still shows, dimmed, which choice it holds.
    const bool on = m_isOn && m_enabledState;
    const auto scaled = [state](const QColor& c) { return withAlpha(c, c.alphaF() * state); };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    const QRectF body = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (on) {
        fillRounded(painter, body, 14, white(dark ? 0.085 : 0.82));
        strokeRounded(painter, body, 14, withAlpha(accent(), 0.55), 1.4);
    } else {
        const bool lit = hovering() && m_enabledState;
        fillRounded(painter, body, 14,
                    scaled(white(lit ? (dark ? 0.07 : 0.66) : (dark ? 0.045 : 0.52))));
        strokeRounded(painter, body, 14, scaled(dark ? white(0.11) : black(0.08)), 1);
    }
    const QRectF tile(13, (H - 32) / 2, 32, 32);
    fillRounded(painter, tile, 10, withAlpha(m_accent, (m_isOn ? 0.22 : 0.13) * state));
    strokeRounded(painter, tile.adjusted(0.5, 0.5, -0.5, -0.5), 10,
                  withAlpha(m_accent, (m_isOn ? 0.5 : 0.28) * state), 1);
    symbol(painter, m_symbol, 14, QFont::DemiBold, withAlpha(m_accent, state), tile.center());
    // Text starts at 55 and stops 56 short of the right edge, 10 before the switch. A 262 wide
    // card leaves 151 for text; longer strings are cut at the tail. The floor of 20 keeps the
    // width positive on a very narrow card.
    const qreal textWidth = std::max(W - 55 - 56, 20.0);
    drawText(painter, m_title, QRectF(55, 13, textWidth, 16), uiFont(12.2, QFont::DemiBold),
             scaled(labelColor(dark)), 0, Qt::AlignLeft, TextKit::LineBreak::tail);
    drawText(painter, m_subtitle, QRectF(55, 32, textWidth, 14), uiFont(9.8),
             scaled(secondaryLabel(dark)), 0, Qt::AlignLeft, TextKit::LineBreak::tail);
    const QRectF track(W - 46, (H - 20) / 2, 34, 20);
    fillRounded(painter, track, 10,
                m_isOn ? withAlpha(accent(), 0.9 * state)
                       : scaled(dark ? white(0.17) : black(0.14)));
    // The knob centre sits 10 in from either end of the track, which is the track's corner radius.
    // On a 262 wide card the track runs from 216 to 250, so the centre is at 240 when on and 226
    // when off.
    const qreal knobX = m_isOn ? track.right() - 10 : track.left() + 10;
    fillEllipse(painter, QRectF(knobX - 8, track.center().y() - 8, 16, 16),
                white(m_enabledState ? 0.96 : 0.72));
    paintFocus(painter, rect(), 14);
}

OnboardingPillMetricPanel::OnboardingPillMetricPanel(HeaderNetworkMetric metric, QWidget* parent)
    : QWidget(parent), m_caption(label(QStringLiteral("NETWORK LINE"), uiFont(9.2, QFont::DemiBold),
                                       OnboardingLabel::Role::secondary, this, 1.3)),
      m_hint(label(
          QStringLiteral("Choose the main network detail; the rest stays as supporting text."),
          uiFont(9.8), OnboardingLabel::Role::secondary, this))
{
    m_hint->setWrapping(true);
    QStringList titles;
    // Second segment as the fallback, used only if no listed case equals the given metric.
    int index = 1;
    const auto cases = HeaderNetworkMetric::allCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        titles << metricTitle(cases[i]);
        if (cases[i] == metric)
            index = int(i);
    }
    m_picker = new OnboardingSegmentedControl(titles, index, this);
    // A QPointer turns null when the panel is destroyed, so the callback can detect that instead
    // of using a dangling pointer.
    QPointer<OnboardingPillMetricPanel> self = this;
    m_picker->onChange = [self](int chosen) {
        const auto all = HeaderNetworkMetric::allCases();
        // The range is checked while the index is still signed; converted to size_t first, -1
        // would become a huge value.
        if (!self || chosen < 0 || chosen >= int(all.size()))
            return;
        // Titles were added in allCases() order, so the segment index is also the index of the
        // case.
        if (self->onMetricChange)
            self->onMetricChange(all[std::size_t(chosen)]);
    };
}

// Fixed layout for the 272 by 138 area the page gives this panel: 240 wide children with a margin
// of 16 on both sides.
void OnboardingPillMetricPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_caption->setGeometry(16, 14, 240, 12);
    m_picker->setGeometry(16, 34, 240, 34);
    m_hint->setGeometry(16, 80, 240, 44);
}

// Draws only the background, at the same strength whether the pill is on or off; syncUI() dims the
// caption and hint and disables the picker instead.
void OnboardingPillMetricPanel::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    fillRounded(painter, body, 14, white(dark ? 0.045 : 0.54));
    strokeRounded(painter, body, 14, dark ? white(0.11) : black(0.08), 1);
}

OnboardingPillPage::OnboardingPillPage(const OnboardingSelection& s, QWidget* parent)
    : QWidget(parent), selection(s),
      m_eyebrow(label(QStringLiteral("THE HEADER PILL"), uiFont(10, QFont::DemiBold),
                      OnboardingLabel::Role::accent, this, 1.5)),
      m_title(label(QStringLiteral("What's in your top pill?"), roundedBold(27),
                    OnboardingLabel::Role::label, this)),
      m_subtitle(label(QStringLiteral("Choose the live details shown in the capsule at the top "
                                      "of Vantobel. You can change these anytime."),
                       uiFont(12.5), OnboardingLabel::Role::secondary, this)),
      m_preview(new OnboardingPillPreviewView(this)),
      m_itemsCaption(label(QStringLiteral("ITEMS IN THE PILL"), uiFont(9.2, QFont::DemiBold),
                           OnboardingLabel::Role::secondary, this, 1.3)),
      m_itemsHint(label(QStringLiteral("Tap a card to add or remove it"), uiFont(9.2),
                        OnboardingLabel::Role::tertiary, this))
{
    m_itemsHint->setAlignment(Qt::AlignRight);
    // Listed in the same order as the flag table, because the loop below pairs the two by index.
    const struct {
        const char* symbol;
        const char* title;
        QColor accent;
    } items[6] = {
        {"mappin.and.ellipse", "City & daylight", rgb(0.3, 0.62, 0.99)},
        {"clock.fill", "Time & date", rgb(0.67, 0.56, 1.0)},
        {"cloud.sun.fill", "Weather", rgb(1.0, 0.72, 0.34)},
        {"moon.stars.fill", "Moon phase", rgb(0.74, 0.64, 1.0)},
        {"aqi.medium", "Air quality", rgb(0.4, 0.88, 0.78)},
        {"network", "Network", rgb(0.31, 0.83, 0.56)},
    };
    // Only the moon and air samples are constant. The empty entries depend on the selection or the
    // clock and are filled by syncUI() before the constructor ends.
    const QString fixedSubtitles[6] = {
        {}, {}, {}, QStringLiteral("43% waxing"), QStringLiteral("AQI 42 · Good"), {}};
    QPointer<OnboardingPillPage> self = this;
    for (int i = 0; i < 6; ++i) {
        auto* card = new OnboardingPillItemCard(QString::fromUtf8(items[i].symbol),
                                                QString::fromUtf8(items[i].title),
                                                fixedSubtitles[i], items[i].accent, this);
        // A fresh variable in each pass, captured by value, ties each card to its own flag.
        bool HeaderStatusDisplay::*flag = flags[i];
        card->onToggle = [self, flag] {
            if (self)
                self->toggle(flag);
        };
        m_itemCards.push_back(card);
    }
    m_masterCard = new OnboardingPillItemCard(
        QStringLiteral("capsule.fill"), QStringLiteral("Show the header pill"),
        QStringLiteral("Capsule at the top of Vantobel"), accent(), this);
    m_masterCard->onToggle = [self] {
        if (!self)
            return;
        // Only the master flag flips. The six item flags keep their values, so switching the pill
        // back on restores the earlier choice.
        self->selection.headerEnabled = !self->selection.headerEnabled;
        self->report();
    };
    m_metricPanel = new OnboardingPillMetricPanel(selection.headerDisplay.networkMetric, this);
    m_metricPanel->onMetricChange = [self](HeaderNetworkMetric metric) {
        if (!self)
            return;
        self->selection.headerDisplay.networkMetric = metric;
        self->report();
    };
    // Has to come last, since it dereferences the cards, the panel and the preview. It is called
    // directly rather than through report(), so building the page does not announce a change.
    syncUI();
}

void OnboardingPillPage::toggle(bool HeaderStatusDisplay::*flag)
{
    selection.headerDisplay.*flag = !(selection.headerDisplay.*flag);
    report();
}

// Controls are refreshed before the callback runs, so a listener that looks at the page finds it
// matching the selection it receives.
void OnboardingPillPage::report()
{
    syncUI();
    if (onChange)
        onChange(selection);
}

// Copies the selection into the controls and the preview without calling the page's onChange. Code
// that assigns to the public selection or clock must call this for the change to show.
void OnboardingPillPage::syncUI()
{
    const HeaderStatusDisplay& d = selection.headerDisplay;
    for (int i = 0; i < 6; ++i) {
        m_itemCards[std::size_t(i)]->setOn(d.*flags[i]);
        m_itemCards[std::size_t(i)]->setEnabledState(selection.headerEnabled);
    }
    m_masterCard->setOn(selection.headerEnabled);
    m_itemCards[0]->setSubtitleText(selection.place.name);
    // The time is read once per call, so the card's text moves on only when something triggers
    // another sync.
    m_itemCards[1]->setSubtitleText(OnboardingPillPreviewView::timeText(clock()) +
                                    QStringLiteral(" · Today"));
    m_itemCards[2]->setSubtitleText(selection.celsius ? QStringLiteral("11° · Clear")
                                                      : QStringLiteral("52° · Clear"));
    m_itemCards[5]->setSubtitleText(networkSubtitle(d.networkMetric));
    const auto all = HeaderNetworkMetric::allCases();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == d.networkMetric)
            m_metricPanel->picker()->setSelectedIndex(int(i));
    m_metricPanel->picker()->setControlEnabled(selection.headerEnabled);
    const qreal opacity = selection.headerEnabled ? 1.0 : 0.45;
    m_metricPanel->caption()->setOpacity(opacity);
    m_metricPanel->hint()->setOpacity(opacity);
    // The preview has plain public fields, so nothing repaints until the explicit update() after
    // the last assignment.
    m_preview->display = d;
    m_preview->enabled = selection.headerEnabled;
    m_preview->cityName = selection.place.name;
    m_preview->celsius = selection.celsius;
    // Hands over the clock function itself, not a time, so the preview reads the time from the
    // same source when it paints.
    m_preview->clock = clock;
    m_preview->update();
}

// Returns the picker rather than the panel around it, since the picker is the part that is
// operated.
std::vector<QWidget*> OnboardingPillPage::focusOrder() const
{
    std::vector<QWidget*> order(m_itemCards.begin(), m_itemCards.end());
    order.push_back(m_masterCard);
    order.push_back(m_metricPanel->picker());
    return order;
}

void OnboardingPillPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_eyebrow->setGeometry(0, 0, 320, 14);
    m_title->setGeometry(0, 17, 800, 34);
    m_subtitle->setGeometry(0, 53, 760, 17);
    m_preview->setGeometry(0, 80, 820, 136);
    m_itemsCaption->setGeometry(0, 230, 260, 12);
    m_itemsHint->setGeometry(300, 230, 236, 12);
    // Two columns filled row by row, with gaps of 12 across and 10 down. Card 5 is in column 1,
    // row 2, at (274, 396), and ends at 460, level with the bottom of the metric panel.
    for (int i = 0; i < 6; ++i)
        m_itemCards[std::size_t(i)]->setGeometry((i % 2) * 274, 248 + (i / 2) * 74, 262, 64);
    m_masterCard->setGeometry(548, 248, 272, 64);
    m_metricPanel->setGeometry(548, 322, 272, 138);
}

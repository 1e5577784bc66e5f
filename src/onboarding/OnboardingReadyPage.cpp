/*
 * Paints the closing recap of the assistant: a city card, a look card and a boards card stacked on
 * the left, with the showcase to their right. The owner sets selection and then calls
 * applySelection, which turns that one value into the cards' texts, symbols, colours and board
 * names and asks for repaints. The cards read their public fields at paint time, so a changed
 * field shows nothing until update() is called. The layout uses fixed coordinates and does not
 * scale with the page.
 */
#include "OnboardingReadyPage.h"

#include "OnboardingPalette.h"
#include "OnboardingShowcaseView.h"
#include "OnboardingStyle.h"
#include "look/Fonts.h"

#include <QPainter>

using namespace OnboardingStyle;

namespace {

// The half-unit inset centres the 1-unit outline half a unit inside the widget, so the stroke is
// not clipped at its edge.
void cardBody(QPainter& painter, const QWidget* card, bool dark)
{
    const QRectF body = QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, body, 16, white(dark ? 0.055 : 0.64));
    strokeRounded(painter, body, 16, dark ? white(0.11) : black(0.07), 1);
}

void iconTile(QPainter& painter, const QRectF& tile, qreal radius, const QColor& accent, bool dark)
{
    fillRounded(painter, tile, radius, withAlpha(accent, dark ? 0.22 : 0.15));
    strokeRounded(painter, tile.adjusted(0.5, 0.5, -0.5, -0.5), radius, withAlpha(accent, 0.5), 1);
}

// Fixed notation with two decimals: 33.4484 and -112.074 read "33.45, -112.07". applySelection
// falls back to this when the selection has no detail text.
QString coordinates(const Place& place)
{
    return QString::number(place.latitude, 'f', 2) + QStringLiteral(", ") +
           QString::number(place.longitude, 'f', 2);
}

} // namespace

// Counts back from the right edge, so a shorter row stays right-aligned. With w 388 and n 4,
// swatch 3 is centred at 388 - 26 = 362 and swatch 0 at 362 - 57 = 305.
qreal OnboardingSummaryCard::swatchCentre(int i, int n, qreal w)
{
    return w - 26 - 19 * (n - 1 - i);
}

void OnboardingSummaryCard::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    // An accent that was not set is an invalid QColor, and the shared accent takes its place. The
    // function is qualified because the member of the same name hides it in this class; symbol
    // below needs the same.
    const QColor tint = accent.isValid() ? accent : OnboardingStyle::accent();
    cardBody(painter, this, dark);
    iconTile(painter, QRectF(18, 18, 36, 36), 10, tint, dark);
    OnboardingStyle::symbol(painter, symbol, 14, QFont::DemiBold, tint, QPointF(36, 36));
    drawText(painter, eyebrow, QRectF(66, 20, W - 150, 12), uiFont(9.2, QFont::DemiBold), tint,
             1.3);
    drawText(painter, titleText, QRectF(66, 35, W - 84, 25), roundedBold(18), labelColor(dark), 0,
             Qt::AlignLeft, TextKit::LineBreak::tail);
    // Scaling the label colour's own alpha, rather than replacing it, keeps the detail fainter
    // than the title even if the label colour is already translucent.
    drawText(painter, detailText, QRectF(18, 70, W - 36, 34), uiFont(11.5, QFont::Medium),
             withAlpha(labelColor(dark), labelColor(dark).alphaF() * 0.86), 0, Qt::AlignLeft,
             TextKit::LineBreak::wordWrap, 2);
    drawText(painter, footnote, QRectF(18, H - 27, W - 36, 15), uiFont(9.8), secondaryLabel(dark),
             0, Qt::AlignLeft, TextKit::LineBreak::tail);
    // An empty list gives n = 0 and draws nothing, which is how the city card goes without
    // swatches.
    const int n = std::min(int(swatches.size()), 4);
    for (int i = 0; i < n; ++i) {
        const qreal x = swatchCentre(i, n, W);
        fillEllipse(painter, QRectF(x - 7, 25, 14, 14), swatches[std::size_t(i)]);
        // The ring's pen and empty brush are confined to this pass, so they do not carry over to
        // the next swatch.
        painter.save();
        painter.setPen(QPen(dark ? white(0.3) : black(0.18), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(x - 7.5, 24.5, 15, 15));
        painter.restore();
    }
}

QString OnboardingBoardsSummaryCard::boardsLine() const
{
    // Agrees with applySelection, which lists today whatever was chosen, so a card painted before
    // any selection still names it.
    if (boards.empty())
        return StarterBoard(StarterBoard::today).name();
    QStringList titles;
    for (const StarterBoard board : boards)
        titles << board.name();
    return titles.join(QStringLiteral("  \u00B7  "));
}

void OnboardingBoardsSummaryCard::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    const QColor green = rgb(0.31, 0.83, 0.56);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width();
    cardBody(painter, this, dark);
    iconTile(painter, QRectF(14, 15, 32, 32), 9, green, dark);
    symbol(painter, QStringLiteral("rectangle.stack.fill"), 13, QFont::DemiBold, green,
           QPointF(30, 31));
    drawText(painter, QStringLiteral("STARTER BOARDS"), QRectF(56, 8, W - 70, 12),
             uiFont(8.8, QFont::DemiBold), green, 1.2);
    drawText(painter, boardsLine(), QRectF(56, 21, W - 70, 17),
             Fonts::font(FontDesign::rounded, 13.5, QFont::DemiBold), labelColor(dark), 0,
             Qt::AlignLeft, TextKit::LineBreak::tail);
    drawText(painter, QStringLiteral("Added when you finish — rename or remove anytime."),
             QRectF(56, 40, W - 70, 13), uiFont(9.2), secondaryLabel(dark), 0, Qt::AlignLeft,
             TextKit::LineBreak::tail);
}

// The labels, cards and showcase are children of the page, so Qt deletes them with it. The cards
// have no texts until applySelection runs.
OnboardingReadyPage::OnboardingReadyPage(QWidget* parent)
    : QWidget(parent),
      m_eyebrow(new OnboardingLabel(QStringLiteral("YOU'RE READY"), uiFont(10, QFont::DemiBold),
                                    OnboardingLabel::Role::accent, this)),
      m_title(new OnboardingLabel(QStringLiteral("You're all set."), roundedBold(29),
                                  OnboardingLabel::Role::label, this)),
      m_subtitle(new OnboardingLabel(
          QStringLiteral("Here's what Vantobel will open with — you can change any of it anytime."),
          uiFont(12.5), OnboardingLabel::Role::secondary, this)),
      m_cityCard(new OnboardingSummaryCard(this)), m_lookCard(new OnboardingSummaryCard(this)),
      m_boardsCard(new OnboardingBoardsSummaryCard(this)),
      m_showcase(new OnboardingShowcaseView(this))
{
    m_eyebrow->setKern(1.5);
    m_subtitle->setWrapping(true);
}

void OnboardingReadyPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_eyebrow->setGeometry(8, 6, 320, 14);
    m_title->setGeometry(6, 24, 700, 38);
    // The showcase starts at x 428: the line wraps before it rather than running under it.
    m_subtitle->setGeometry(8, 62, 412, 34);
    // The cards span y 98 to 238, 252 to 392 and 404 to 466, and the showcase ends at x 428 + 392
    // = 820. The root view gives the page 820 by 474, so all of them fit.
    m_cityCard->setGeometry(0, 98, 388, 140);
    m_lookCard->setGeometry(0, 252, 388, 140);
    m_boardsCard->setGeometry(0, 404, 388, 62);
    m_showcase->setGeometry(428, 42, 392, 404);
}

// Without a selection the page keeps what it last showed. Calling this again is fine: the fields
// are overwritten and the lists rebuilt, not appended to.
void OnboardingReadyPage::applySelection()
{
    if (!selection)
        return;
    const OnboardingSelection& s = *selection;
    m_showcase->selection = s;
    m_showcase->update();
    const OnboardingPalette p = OnboardingPalette::make(s.mode, s.variant);

    m_cityCard->eyebrow = QStringLiteral("YOUR CITY");
    m_cityCard->titleText = s.place.name;
    m_cityCard->detailText = s.detail.isEmpty() ? coordinates(s.place) : s.detail;
    m_cityCard->footnote = QStringLiteral("Weather, sky, and local times use this city · ") +
                           (s.celsius ? QStringLiteral("Celsius") : QStringLiteral("Fahrenheit")) +
                           QStringLiteral(".");
    m_cityCard->symbol = QStringLiteral("location.fill");
    m_cityCard->accent = p.accentA;
    m_cityCard->swatches.clear();
    m_cityCard->update();

    // Only an explicit dark mode is titled Dark. A mode of system would read as Light, so the
    // owner should pass a resolved mode.
    const bool dark = s.mode == AppTheme::dark;
    m_lookCard->eyebrow = QStringLiteral("YOUR LOOK");
    m_lookCard->titleText = (dark ? QStringLiteral("Dark") : QStringLiteral("Light")) +
                            QStringLiteral(" · ") + OnboardingThemeCopy::title(s.variant, s.mode);
    m_lookCard->detailText = OnboardingThemeCopy::detail(s.variant, s.mode);
    m_lookCard->footnote = QStringLiteral("Change anytime from View → Appearance and Theme.");
    m_lookCard->symbol = dark ? QStringLiteral("moon.stars.fill") : QStringLiteral("sun.max.fill");
    m_lookCard->accent = p.accentC;
    m_lookCard->swatches = {p.bgTop, p.bgBottom, p.accentA, p.accentC};
    m_lookCard->update();

    m_boardsCard->boards.clear();
    // Walking allCases gives the boards a fixed order, whatever order they were picked in, and
    // today gets in even when the selection lacks it.
    for (const StarterBoard starter : StarterBoard::allCases()) {
        if (starter == StarterBoard::today || s.starterBoards.contains(starter))
            m_boardsCard->boards.push_back(starter);
    }
    m_boardsCard->update();
}

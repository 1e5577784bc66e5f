/*
 * Sets up the title card's controls from a config and reports what the user changes through the
 * callbacks. The constructor fills the controls before it connects their signals, and the three
 * change handlers turn a popup index or check state into a callback call. Each popup relies on a
 * list of values kept in the same order as its entries. Children are placed by hand in
 * resizeEvent, and paintEvent draws only the card behind them.
 */
#include "KioskHeroCard.h"

#include "kiosk/KioskButtons.h"
#include "kiosk/KioskLabel.h"
#include "kiosk/KioskOptions.h"
#include "look/ChromeButton.h"
#include "look/Fonts.h"
#include "look/FormKit.h"
#include "look/Palette.h"
#include "look/SymbolView.h"
#include "look/Symbols.h"
#include "look/Typography.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

KioskHeroCard::KioskHeroCard(const KioskConfig& config, int panelCount, const QString& cycleText,
                             KioskEditorCallbacks callbacks, QWidget* parent)
    : QWidget(parent), m_config(config), m_callbacks(std::move(callbacks))
{
    // Created before the symbol because Qt stacks later siblings on top; the other way round, the
    // plate would cover the symbol.
    m_iconBack = new KioskIconPlate(this);
    m_iconView = makeSymbol(QStringLiteral("play.rectangle.fill"), 20, QFont::DemiBold,
                            Palette::kiosk(), this);
    m_titleLabel = new KioskLabel(QStringLiteral("Kiosk"), Typography::display(24, QFont::Bold),
                                  Palette::textPrimary(), Qt::AlignLeft, this);
    m_subtitleLabel = new KioskLabel(QStringLiteral("Play your chosen panels full-screen in order, "
                                                    "with a smooth transition between each."),
                                     Fonts::font(FontDesign::plain, Typography::size(11.5)),
                                     Palette::textSecondary(), Qt::AlignLeft, this);
    m_summaryLabel = new KioskLabel(
        cycleText, Fonts::font(FontDesign::plain, Typography::size(10.5), QFont::Medium),
        Palette::textTertiary(), Qt::AlignLeft, this);
    // Without panels the start button stays visible but disabled and says what to do first, while
    // the inline button is hidden.
    const bool hasPanels = panelCount > 0;
    m_startButton = new KioskPrimaryButton(hasPanels ? QStringLiteral("Start Kiosk")
                                                     : QStringLiteral("Add a panel first"),
                                           QStringLiteral("play.fill"), this);
    m_inlineButton = new ChromeButton(QStringLiteral("Play in board"),
                                      QStringLiteral("rectangle.split.1x2"), this);
    m_delayCaption = FormKit::caption(QStringLiteral("Default delay"));
    m_delayCaption->setParent(this);
    m_delayPopup = new QComboBox(this);
    m_transitionCaption = FormKit::caption(QStringLiteral("Transition"));
    m_transitionCaption->setParent(this);
    m_transitionPopup = new QComboBox(this);
    m_loopCheck = new QCheckBox(QStringLiteral("Loop playlist"), this);

    // Each button is usable only when the window can play.
    m_startButton->setEnabled(hasPanels && bool(m_callbacks.onStart));
    m_startButton->onClick = [this] {
        if (m_callbacks.onStart)
            m_callbacks.onStart();
    };
    m_inlineButton->setVisible(hasPanels);
    m_inlineButton->setEnabled(bool(m_callbacks.onPlayInline));
    m_inlineButton->onClick = [this] {
        if (m_callbacks.onPlayInline)
            m_callbacks.onPlayInline();
    };

    const QFont popupFont = Fonts::font(FontDesign::plain, 11.5);
    // values and titles run in parallel, so a popup index is also an index into m_delayValues;
    // delayChanged depends on this.
    const KioskOptions::DelayList delays = KioskOptions::defaultDelayList(config);
    m_delayValues = delays.values;
    m_delayPopup->setFont(popupFont);
    m_delayPopup->addItems(delays.titles);
    m_delayPopup->setCurrentIndex(delays.selected);
    m_delayPopup->setToolTip(QStringLiteral("Default time each panel stays on screen"));
    m_delayPopup->setAccessibleName(QStringLiteral("Default panel delay"));

    m_transitionPopup->setFont(popupFont);
    // These titles must stay in the order of m_transitionValues (slide, fade, zoom), since only
    // the index links the two.
    m_transitionPopup->addItems(
        {QStringLiteral("Slide & Fade"), QStringLiteral("Crossfade"), QStringLiteral("Zoom")});
    // When no value matches the config, the popup stays on its first entry, which Qt selects when
    // items are added to an empty box.
    for (std::size_t i = 0; i < m_transitionValues.size(); ++i) {
        if (m_transitionValues[i] == config.transition)
            m_transitionPopup->setCurrentIndex(int(i));
    }
    m_transitionPopup->setToolTip(QStringLiteral("How one panel gives way to the next"));
    m_transitionPopup->setAccessibleName(QStringLiteral("Transition style"));

    m_loopCheck->setFont(Fonts::font(FontDesign::plain, 11, QFont::Medium));
    m_loopCheck->setChecked(config.loops);
    m_loopCheck->setAccessibleName(QStringLiteral("Loop playlist"));
    // Changes a copy of the checkbox's palette, so that its other colour roles are kept.
    QPalette checkColours = m_loopCheck->palette();
    checkColours.setColor(QPalette::WindowText, Palette::textPrimary());
    m_loopCheck->setPalette(checkColours);

    // Qt sends activated and clicked for the user's actions, not for setCurrentIndex() or
    // setChecked(), so filling in the controls from code doesn't call back into the window.
    connect(m_delayPopup, &QComboBox::activated, this, &KioskHeroCard::delayChanged);
    connect(m_transitionPopup, &QComboBox::activated, this, &KioskHeroCard::transitionChanged);
    connect(m_loopCheck, &QCheckBox::clicked, this, &KioskHeroCard::loopChanged);
    setFixedHeight(cardHeight);
}

// An index outside the list, such as -1 for no selection, is ignored, as it also is in
// transitionChanged.
void KioskHeroCard::delayChanged(int index)
{
    if (index >= 0 && index < int(m_delayValues.size()) && m_callbacks.onDefaultDuration)
        m_callbacks.onDefaultDuration(m_delayValues[std::size_t(index)]);
}

void KioskHeroCard::transitionChanged(int index)
{
    if (index >= 0 && index < int(m_transitionValues.size()) && m_callbacks.onTransition)
        m_callbacks.onTransition(m_transitionValues[std::size_t(index)]);
}

void KioskHeroCard::loopChanged(bool on)
{
    if (m_callbacks.onLoops)
        m_callbacks.onLoops(on);
}

void KioskHeroCard::resizeEvent(QResizeEvent*)
{
    const int w = width(), h = height();
    m_iconBack->setGeometry(24, 23, 42, 42);
    m_iconView->setGeometry(34, 33, 22, 22);
    m_titleLabel->setGeometry(78, 17, 220, 30);
    // Tests isHidden() and not isVisible(), because the latter is also false while the window
    // itself isn't shown yet. A width of 0 stands for no inline button in the lines below.
    const int inlineWidth =
        m_inlineButton->isHidden() ? 0 : int(std::ceil(m_inlineButton->titleWidth())) + 40;
    // The text starts at 78 and the right margin is 24, together 102; the reserve covers the
    // buttons and a gap of 16. With a card of 700 and an inline button of 122, the reserve is 284
    // and the text gets 314, ending at 392, while the button starts at 408.
    const int reserve = inlineWidth > 0 ? inlineWidth + 162 : 152;
    const int textWidth = std::max(0, w - 102 - reserve);
    m_subtitleLabel->setGeometry(78, 49, textWidth, 18);
    m_summaryLabel->setGeometry(78, 69, textWidth, 15);
    // Both buttons and the icon plate share the centre line y = 44: 26 + 36 / 2, 28 + 32 / 2 and
    // 23 + 42 / 2.
    m_startButton->setGeometry(w - 160, 26, 136, 36);
    if (inlineWidth > 0)
        m_inlineButton->setGeometry(w - 160 - 10 - inlineWidth, 28, inlineWidth, 32);

    // The settings row hangs from the bottom edge; at the fixed height of 182 it starts at y =
    // 128.
    const int y0 = h - 54;
    m_delayCaption->setGeometry(24, y0 + 5, 88, 14);
    m_delayPopup->setGeometry(116, y0, 86, 24);
    m_transitionCaption->setGeometry(224, y0 + 5, 68, 14);
    m_transitionPopup->setGeometry(296, y0, 144, 24);
    // The checkbox gets its natural width unless that would run into the right margin of 24: a
    // card 500 wide leaves it 16, and one below 484 leaves it 0.
    const int checkWidth = std::min(m_loopCheck->sizeHint().width(), std::max(0, w - 24 - 460));
    m_loopCheck->setGeometry(460, y0 + 2, checkWidth, 20);
}

void KioskHeroCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(path, Palette::controlFill());
    // The clip keeps the rectangular glow inside the rounded corners. It has to be undone before
    // the outline is drawn, or the outer half of the stroke would be cut away.
    painter.save();
    painter.setClipPath(path);
    // The glow fades over the left 55 % of the card: at a width of 800 its alpha is 0.18 at x = 0,
    // 0.03 at 220 and 0 at 440.
    const qreal reach = 0.55 * width();
    QLinearGradient glow(0, 0, reach, 0);
    const QColor kiosk = Palette::kiosk();
    glow.setColorAt(0, withAlpha(kiosk, 0.18));
    glow.setColorAt(0.5, withAlpha(kiosk, 0.03));
    glow.setColorAt(1, withAlpha(kiosk, 0));
    painter.fillRect(QRectF(0, 0, reach, height()), glow);
    painter.restore();
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawPath(path);
}

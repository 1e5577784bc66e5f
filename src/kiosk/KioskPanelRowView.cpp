/*
 * Builds one fixed-height row of child widgets, places them by hand and paints the rounded card
 * behind them. The constructor reads the spec and the config once; after that the row changes
 * neither, and what the user does leaves through the stored callbacks. The delay pop-up is matched
 * by position with m_durationValues, which durationChanged uses to turn an item index back into a
 * value. Enter and leave events flip m_hovering, which paintEvent reads to choose the fill.
 */
#include "KioskPanelRowView.h"

#include "kiosk/KioskButtons.h"
#include "kiosk/KioskLabel.h"
#include "kiosk/KioskOptions.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/SymbolView.h"
#include "look/Symbols.h"
#include "look/Typography.h"

#include <QComboBox>
#include <QPainter>
#include <QPainterPath>

KioskPanelRowView::KioskPanelRowView(int index, const WidgetSpec& spec, const KioskConfig& config,
                                     bool isFirst, bool isLast, KioskEditorCallbacks callbacks,
                                     QWidget* parent)
    : QWidget(parent), m_spec(spec), m_callbacks(std::move(callbacks)),
      m_isConfigurable(spec.kind.hasSettings())
{
    const QString title = spec.kind.title();
    // The index counts from zero and is shown from one, padded to two digits: 0 gives "01", 11
    // gives "12".
    m_indexLabel = new KioskLabel(QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')),
                                  Fonts::digitsFont(Typography::size(11), QFont::DemiBold),
                                  Palette::textTertiary(), Qt::AlignHCenter, this);
    m_iconView =
        makeSymbol(spec.kind.symbol(), 14, QFont::DemiBold, Palette::accent(spec.kind), this);
    m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel =
        new KioskLabel(title, Fonts::font(FontDesign::plain, Typography::size(13), QFont::DemiBold),
                       Palette::textPrimary(), Qt::AlignLeft, this);
    m_subtitleLabel =
        new KioskLabel(spec.kind.blurb(), Fonts::font(FontDesign::plain, Typography::size(10)),
                       Palette::textSecondary(), Qt::AlignLeft, this);

    m_durationPopup = new QComboBox(this);
    m_durationPopup->setFont(Fonts::font(FontDesign::plain, 11.5));
    const KioskOptions::PanelDelayList delays = KioskOptions::panelDelayList(spec.id, config);
    // Values and titles come from the same list and must stay in step, since the pop-up reports
    // just an index.
    m_durationValues = delays.values;
    m_durationPopup->addItems(delays.titles);
    m_durationPopup->setCurrentIndex(delays.selected);
    m_durationPopup->setToolTip(QStringLiteral("How long this panel stays on screen"));
    m_durationPopup->setAccessibleName(QStringLiteral("Duration for ") + title);
    // activated fires for a choice by the user, not for setCurrentIndex, so filling the pop-up
    // reports nothing.
    connect(m_durationPopup, &QComboBox::activated, this, &KioskPanelRowView::durationChanged);

    m_configureButton = new KioskIconButton(
        QStringLiteral("gearshape.fill"), QStringLiteral("Configure ") + title, std::nullopt, this);
    m_upButton = new KioskIconButton(QStringLiteral("chevron.up"), QStringLiteral("Move up"),
                                     std::nullopt, this);
    m_downButton = new KioskIconButton(QStringLiteral("chevron.down"), QStringLiteral("Move down"),
                                       std::nullopt, this);
    m_removeButton = new KioskIconButton(QStringLiteral("xmark"), QStringLiteral("Remove ") + title,
                                         Palette::down(), this);

    m_configureButton->setVisible(m_isConfigurable && m_callbacks.onConfigure);
    m_upButton->setEnabled(!isFirst);
    m_downButton->setEnabled(!isLast);

    // The handlers keep a copy of the id: the spec reference may be gone by the time a button is
    // clicked.
    const QUuid id = spec.id;
    m_configureButton->onClick = [this, id] {
        if (m_callbacks.onConfigure)
            m_callbacks.onConfigure(id);
    };
    m_upButton->onClick = [this, id] {
        if (m_callbacks.onMove)
            m_callbacks.onMove(id, -1);
    };
    m_downButton->onClick = [this, id] {
        if (m_callbacks.onMove)
            m_callbacks.onMove(id, 1);
    };
    m_removeButton->onClick = [this, id] {
        if (m_callbacks.onRemove)
            m_callbacks.onRemove(id);
    };
    setFixedHeight(rowHeight);
}

void KioskPanelRowView::durationChanged(int index)
{
    if (index < 0 || index >= int(m_durationValues.size()) || !m_callbacks.onDuration)
        return;
    // The value is empty when the default delay was chosen, and is passed on like that.
    m_callbacks.onDuration(m_spec.id, m_durationValues[std::size_t(index)]);
}

// Works from the right edge inwards and gives the texts what is left. At a width of 600 with the
// configure button shown, that button starts at 470, the pop-up spans 344 to 466, and the texts
// get 260 pixels from 72 on, ending 12 short of the pop-up.
void KioskPanelRowView::resizeEvent(QResizeEvent*)
{
    const int w = width(), m = height() / 2;
    m_indexLabel->setGeometry(14, m - 8, 24, 16);
    m_iconView->setGeometry(46, m - 8, 16, 16);
    m_removeButton->setGeometry(w - 40, m - 13, 26, 26);
    m_downButton->setGeometry(w - 70, m - 13, 26, 26);
    m_upButton->setGeometry(w - 100, m - 13, 26, 26);
    int leftmost = w - 100;
    // isHidden, not isVisible: until the window is shown isVisible is false for its children too,
    // and the button would get no place.
    if (!m_configureButton->isHidden()) {
        m_configureButton->setGeometry(w - 130, m - 13, 26, 26);
        leftmost = w - 130;
    }
    const int right = leftmost - 4;
    m_durationPopup->setGeometry(right - 122, m - 12, 122, 24);
    const int textWidth = std::max(0, right - 122 - 12 - 72);
    m_titleLabel->setGeometry(72, 12, textWidth, 17);
    m_subtitleLabel->setGeometry(72, 32, textWidth, 14);
}

void KioskPanelRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half a pixel inwards, the one-pixel outline runs along pixel centres and is not cut off at
    // the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, m_hovering ? Palette::controlFillHover() : Palette::controlFill());
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawPath(path);
}

void KioskPanelRowView::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void KioskPanelRowView::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

/*
 * Paints a small capsule holding the release channel's name in capitals, tinted with one palette
 * colour. Text, font and colour are looked up afresh on each paint, so nothing is cached and a
 * repaint is enough to follow a new look.
 */
#include "BetaBadgeView.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "platform/AppInfo.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

BetaBadgeView::BetaBadgeView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString BetaBadgeView::text(const QString& channel)
{
    // "Beta" and "beta" both give "BETA"; another channel, say "nightly", becomes "NIGHTLY".
    if (channel.compare(QLatin1String("beta"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("BETA");
    return channel.toUpper();
}

QString BetaBadgeView::currentText()
{
    return text(AppInfo::channel());
}

QFont BetaBadgeView::font()
{
    // The rounded family falls back to the plain one when it is missing.
    QFont font = Fonts::font(FontDesign::rounded, 7.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

void BetaBadgeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the outline, centred on the path, from being cut at the top and bottom. At
    // height 16 the capsule is 15 high with radius 7.5, so its ends are half circles.
    const QRectF capsule = QRectF(rect()).adjusted(0, 0.5, 0, -0.5);
    const qreal radius = capsule.height() / 2;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    const QColor plaxa = Palette::plaxa();
    QColor fill = plaxa, stroke = plaxa;
    fill.setAlphaF(0.15f);
    stroke.setAlphaF(0.42f);
    painter.fillPath(path, fill);
    painter.setPen(QPen(stroke, 0.5));
    painter.drawPath(path);

    const QFont font = BetaBadgeView::font();
    const qreal textHeight = QFontMetricsF(font).height();
    painter.setFont(font);
    painter.setPen(plaxa);
    painter.drawText(QRectF(0, (height() - textHeight) / 2, width(), textHeight),
                     Qt::AlignHCenter | Qt::AlignVCenter, currentText());
}

void BetaBadgeView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new application palette arrives here as PaletteChange, which brings the badge to the new
    // light or dark colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

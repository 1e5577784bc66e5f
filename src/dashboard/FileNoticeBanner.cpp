/*
 * Shows a wrapped message in a rounded frame with a dismiss button at its right. textRect() is the
 * one place where the text is measured; the height for a width, the size hint and the painting
 * build on it, so the reserved height matches the drawn text. A press of the button only calls
 * onDismiss: the banner does not hide or delete itself.
 */
#include "dashboard/FileNoticeBanner.h"

#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/Typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

FileNoticeBanner::FileNoticeBanner(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text)
{
    m_dismiss = new ChromeButton(QStringLiteral("Dismiss"), QStringLiteral("xmark"), this);
    connect(m_dismiss, &QAbstractButton::clicked, this, [this] {
        if (onDismiss)
            onDismiss();
    });
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont FileNoticeBanner::textFont()
{
    return Typography::body(12.5);
}

QRectF FileNoticeBanner::textRect(qreal width) const
{
    const qreal buttonWidth = m_dismiss->sizeHint().width();
    // Three paddings are taken off: left of the text, between text and button, and right of the
    // button. With a button 90 wide, a banner of 600 leaves 600 - 30 - 90 = 480. The floor of 40
    // keeps the wrapping width positive in a very narrow banner.
    const qreal textWidth = std::max<qreal>(40, width - 3 * padding - buttonWidth);
    // The height of 10'000 is just ample room, so that the wrapped text is measured at its full
    // height.
    const QRectF bounds = QFontMetricsF(textFont())
                              .boundingRect(QRectF(0, 0, textWidth, 10'000),
                                            Qt::TextWordWrap | Qt::AlignLeft, m_text);
    return QRectF(padding, padding, textWidth, std::ceil(bounds.height()));
}

int FileNoticeBanner::heightForWidth(int width) const
{
    const qreal text = textRect(width).height();
    return int(std::ceil(std::max<qreal>(text, m_dismiss->sizeHint().height()) + 2 * padding));
}

QSize FileNoticeBanner::sizeHint() const
{
    // At least 600 is assumed, so a banner still narrow before its first layout does not ask for
    // the height of heavily wrapped text.
    const int width = std::max(this->width(), 600);
    return {width, heightForWidth(width)};
}

void FileNoticeBanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize button = m_dismiss->sizeHint();
    m_dismiss->setGeometry(int(width() - padding - button.width()),
                           int((height() - button.height()) / 2), button.width(), button.height());
    // A new width can change the number of lines, so the layout is asked to query the height
    // again. The comparison ends the cycle once the height fits.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void FileNoticeBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(frame, Palette::color(PaletteToken::tileFill));
    painter.setPen(QPen(Palette::color(PaletteToken::tileStroke), 1));
    painter.drawPath(frame);
    painter.setFont(textFont());
    painter.setPen(Palette::color(PaletteToken::textSecondary));
    QRectF text = textRect(width());
    text.moveTop((height() - text.height()) / 2);
    painter.drawText(text, Qt::TextWordWrap | Qt::AlignLeft, m_text);
}

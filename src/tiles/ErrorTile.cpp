#include "ErrorTile.h"

#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include <cmath>

namespace {

TintColor accentOf(WidgetKind kind, const std::optional<TintColor>& accent)
{
    return accent ? *accent : TintColor(Palette::token(Palette::accentToken(kind)));
}

} // namespace

ErrorTile::ErrorTile(WidgetKind kind, const QString& message, const std::optional<QString>& title,
                     const std::optional<QString>&, const std::optional<TintColor>& accent,
                     const std::optional<qreal>& height, std::function<void()> retry, bool offline,
                     QWidget* parent)
    : TileView(kind, title.value_or(kind.title()), QStringLiteral("exclamationmark.triangle.fill"),
               trailingFor(offline), accentOf(kind, accent),
               height.value_or(TileMetrics::height(kind)), parent),
      m_retry(std::move(retry))
{
    m_message =
        PaintedText::atTop(messageText(this->title(), message),
                           Typography::body(10.5, QFont::Normal), PaletteToken::textSecondary);
    m_message.maxLines = 2; // until the width is known

    m_retryButton =
        new ChromeButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"), this);
    // The button dies with the tile, so a click can never reach a tile that is gone.
    m_retryButton->onClick = [this] {
        if (m_retry)
            m_retry();
    };
}

QString ErrorTile::trailingFor(bool offline)
{
    return offline ? QStringLiteral("Offline") : QStringLiteral("Unavailable");
}

QString ErrorTile::messageText(const QString& title, const QString& message)
{
    return QStringLiteral("Couldn't update ") + title.toLower() + QStringLiteral(". ") + message +
           QStringLiteral(" Vantobel will keep trying in the background.");
}

ErrorTile::Layout ErrorTile::arrange(const QRectF& r, qreal buttonTitleWidth, qreal messageHeight)
{
    const qreal band = std::max(messageHeight, qreal(36));
    return {QRectF(r.left(), r.top(), r.width(), band),
            QRectF(r.left(), r.top() + band + 8, std::ceil(buttonTitleWidth) + 40, 28)};
}

void ErrorTile::layoutContent(QRect rect)
{
    if (!m_retryButton)
        return; // still being built
    // The whole message, line by line, as far as the content holds it above the button: the
    // failure is what the user needs to read, so it is cut only when nothing else is left.
    const qreal step = QFontMetricsF(m_message.font).lineSpacing();
    const int needed = int(wrapLines(m_message.text, m_message.font, rect.width(), 1000).size());
    const int room = std::max(2, int((rect.height() - 36) / step));
    m_message.maxLines = std::clamp(needed, 1, room);
    const Layout parts =
        arrange(QRectF(rect), m_retryButton->titleWidth(), std::ceil(m_message.maxLines * step));
    m_message.frame = parts.message;
    m_retryButton->setGeometry(parts.button.toRect());
    update();
}

void ErrorTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_message.paint(painter);
}

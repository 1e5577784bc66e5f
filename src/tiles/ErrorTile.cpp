#include "ErrorTile.h"

#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QPainter>

#include <cmath>

namespace {

TintColor accentOf(WidgetKind kind, const std::optional<TintColor>& accent)
{
    return accent ? *accent : TintColor(Palette::token(Palette::accentToken(kind)));
}

} // namespace

ErrorTile::ErrorTile(WidgetKind kind, const QString& message, const std::optional<QString>& title,
                     const std::optional<QString>&, const std::optional<TintColor>& accent,
                     const std::optional<qreal>& height, std::function<void()> retry,
                     QWidget* parent)
    : TileView(kind, title.value_or(kind.title()), QStringLiteral("exclamationmark.triangle.fill"),
               QStringLiteral("Offline"), accentOf(kind, accent),
               height.value_or(TileMetrics::height(kind)), parent),
      m_retry(std::move(retry))
{
    m_message =
        PaintedText::atTop(messageText(this->title(), message),
                           Typography::body(10.5, QFont::Normal), PaletteToken::textSecondary);
    m_message.maxLines = 2;

    m_retryButton =
        new ChromeButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"), this);
    // The button dies with the tile, so a click can never reach a tile that is gone.
    m_retryButton->onClick = [this] {
        if (m_retry)
            m_retry();
    };
}

QString ErrorTile::messageText(const QString& title, const QString& message)
{
    return QStringLiteral("Couldn't update ") + title.toLower() + QStringLiteral(". ") + message +
           QStringLiteral(" Vantobel will keep trying in the background.");
}

ErrorTile::Layout ErrorTile::arrange(const QRectF& r, qreal buttonTitleWidth)
{
    return {QRectF(r.left(), r.top(), r.width(), 36),
            QRectF(r.left(), r.top() + 44, std::ceil(buttonTitleWidth) + 40, 28)};
}

void ErrorTile::layoutContent(QRect rect)
{
    if (!m_retryButton)
        return; // still being built
    const Layout parts = arrange(QRectF(rect), m_retryButton->titleWidth());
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

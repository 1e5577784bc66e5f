#pragma once

#include "look/TileView.h"
#include "tiles/PaintedText.h"

#include <functional>
#include <optional>

class ChromeButton;

// Stands in for any widget's tile after its loads failed without a payload: the header with a
// warning symbol and "Offline" (or "Unavailable" when a server answered), the whole failure
// and a "Try again" button below it.
class ErrorTile final : public TileView {
    Q_OBJECT
public:
    // Values left out take the kind's title, accent and tile height; the header always shows
    // the warning symbol, whatever `symbol` holds. `retry` runs once per click of "Try again";
    // while it is empty the button does nothing. `offline`: no server could be reached.
    ErrorTile(WidgetKind kind, const QString& message,
              const std::optional<QString>& title = std::nullopt,
              const std::optional<QString>& symbol = std::nullopt,
              const std::optional<TintColor>& accent = std::nullopt,
              const std::optional<qreal>& height = std::nullopt, std::function<void()> retry = {},
              bool offline = true, QWidget* parent = nullptr);

    // The header's trailing text: "Offline" only when no server could be reached, since a
    // server that answered (with an error, or with something that can't be read) says nothing
    // of the network.
    static QString trailingFor(bool offline);

    // "Couldn't update <title in lower case>. <message> Vantobel will keep trying in the
    // background."
    static QString messageText(const QString& title, const QString& message);

    struct Layout {
        QRectF message;
        QRectF button;
    };
    // The message takes the height of its lines (a band of at least 36 points); the button
    // sits 8 points below it.
    static Layout arrange(const QRectF& content, qreal buttonTitleWidth, qreal messageHeight);

    const PaintedText& messageLabel() const { return m_message; }
    ChromeButton* retryButton() const { return m_retryButton; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PaintedText m_message;
    ChromeButton* m_retryButton = nullptr;
    std::function<void()> m_retry;
};

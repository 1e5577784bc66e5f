#pragma once

#include "model/CurrencyTypes.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

// The points of a currency sparkline in a rectangle: a nearly flat series is drawn against a
// span of a thousandth of its level rather than stretched to the full height.
std::vector<QPointF> currencySparklinePoints(const std::vector<CurrencyRatePoint>& series,
                                             const QRectF& rect);
// Draws the small area chart of rate points into the rectangle, leaving the painter's state
// as it found it; a flat series is drawn in the tertiary text colour.
void drawCurrencySparkline(QPainter& painter, const std::vector<CurrencyRatePoint>& series,
                           const QRectF& rect, const QColor& color);

// Where a text drawn from the top left of its box (cut to its width when `elided`, else running
// on past it) is to be painted again: where its glyphs fall, with a margin for antialiasing.
QRectF currencyTextArea(const QRectF& box, const QFont& font, const QString& text,
                        bool elided = false);

// The white flag shown for a currency the catalog does not know.
QString unknownCurrencyFlag();
// "today", "this week" or "this month".
QString currencyPeriodPhrase(CurrencyPeriod period);
// Colours of a change: of its figure, and of its sparkline (which only follows the sign).
QColor currencyChangeColor(const std::optional<CurrencyChange>& change, QColor noChange);
QColor currencySparklineColor(const std::optional<CurrencyChange>& change);

// The large card of the spotlight currency: flag, code and name, the value of one base unit in
// large type, the period's change in a pill and the period's sparkline. The compact form, for
// a card stacked above the list, has smaller type and the sparkline beside the rate.
class CurrencyHeroView : public QWidget {
    Q_OBJECT
public:
    explicit CurrencyHeroView(QWidget* parent = nullptr);

    std::optional<CurrencyQuote> quote;
    QString baseCode = QStringLiteral("USD");
    CurrencyPeriod period = CurrencyPeriod::week;
    bool compact = false;

    // Where everything goes in a card of a size; nothing without a quote or at 20 points or
    // less either way. Text frames are the lines' boxes, drawn from their top left.
    struct Layout {
        QString flag, code, name, caption, rate, pill;
        QFont flagFont, codeFont, nameFont, captionFont, rateFont, pillFont;
        QRectF card, flagRect, codeRect, rateRect, pillRect, sparkRect;
        std::optional<QRectF> nameRect, captionRect;
        QColor changeColor, sparkColor;
    };
    std::optional<Layout> layout(const QSizeF& size) const;

    // Takes a new reading of the spotlight currency, repainting only the texts, the pill and
    // the sparkline that it changes.
    void showQuote(const CurrencyQuote& quote);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

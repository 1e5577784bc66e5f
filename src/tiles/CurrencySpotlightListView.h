#pragma once

#include "look/TileInteractive.h"
#include "model/CurrencyTypes.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The currency tile's list of the target currencies other than the spotlight: one rounded row
// each with flag, code, name (tall rows only), rate, change and a small sparkline. Rows share
// the height; below 34 points they switch to a single dense line. A click on a row reports
// its code; the rows follow the pointer.
class CurrencySpotlightListView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit CurrencySpotlightListView(QWidget* parent = nullptr);

    std::function<void(const QString& code)> onSelect;
    CurrencyPeriod period = CurrencyPeriod::week;
    std::vector<CurrencyQuote> quotes;
    std::optional<int> hoveredIndex;

    // Rows shorter than this are drawn on one line.
    static constexpr qreal tallRowHeight = 34;

    // 6 points between fewer than eight rows, 3 between more.
    static qreal spacing(int count);
    static qreal rowHeight(int count, qreal height);
    static QRectF rowRect(int index, int count, const QSizeF& size);
    // The row under a point; none in a gap, below the last row or outside the bounds.
    static std::optional<int> index(const QPointF& point, int count, const QSizeF& size);

    // Where the parts of one row go. Text frames are the lines' boxes.
    struct RowLayout {
        bool tall = false;
        QString flag, code, name, rate, change;
        QFont flagFont, codeFont, nameFont, rateFont, changeFont;
        QRectF card, flagRect, codeRect, rateRect, changeRect, sparkRect;
        std::optional<QRectF> nameRect;
        QColor changeColor, sparkColor;
    };
    static RowLayout rowLayout(const CurrencyQuote& quote, const QRectF& rect,
                               CurrencyPeriod period);

    // Takes new readings of the same currencies in the same order, repainting in each row
    // only the texts and the sparkline that changed; other currencies repaint the list.
    void showQuotes(std::vector<CurrencyQuote> next);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawRow(QPainter& painter, const CurrencyQuote& quote, const QRectF& rect, bool hovered);
    void setHovered(std::optional<int> index);
};

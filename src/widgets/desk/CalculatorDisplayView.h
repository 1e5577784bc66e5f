#pragma once

#include "model/CalculatorTypes.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

// The calculator's display: the expression line above the main number, drawn in the look's
// body. Passive: the tile pushes both texts after every key.
class CalculatorDisplayView : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorDisplayView(CalculatorStyle style, QWidget* parent = nullptr);

    CalculatorStyle style() const { return m_style; }
    void setStyle(CalculatorStyle style);
    QString expressionText() const { return m_expression; }
    QString displayText() const { return m_display; }
    // Takes both texts; redraws only when one changed (and then returns true).
    bool setTexts(const QString& expression, const QString& display);

    // Where the main number goes in bounds of a size: its font size (shrunk to fit the width,
    // never below 16) and the top-left corner of its text.
    struct NumberPlacement {
        qreal size = 0;
        QPointF origin;
        QSizeF textSize;
    };
    static NumberPlacement placeNumber(CalculatorStyle style, const QSizeF& bounds,
                                       const QString& text);
    static QFont numberFont(qreal size);
    static QRectF expressionRect(CalculatorStyle style, const QSizeF& bounds);
    // The number's colour: the error colour for exactly "Error".
    static QColor numberColor(CalculatorStyle style, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CalculatorStyle m_style;
    QString m_expression;
    QString m_display = QStringLiteral("0");
};

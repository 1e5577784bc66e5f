#pragma once

#include "CalculatorEngine.h"
#include "look/TileInteractive.h"
#include "model/CalculatorTypes.h"

#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The calculator's 19 keys in a grid of four columns and five rows, drawn in the widget's
// look. A press shows the key under the pointer pressed, dragging moves the pressed state and
// a release over the pressed key delivers it. The tile flashes every key it handles.
class CalculatorKeypadView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    struct Cell {
        CalculatorKey key;
        QString title;
        CalculatorKeyRole role;
        int column, row, span;
    };
    static const std::vector<Cell>& cells();
    static constexpr qreal gap = 7;
    static constexpr int flashMilliseconds = 90;

    explicit CalculatorKeypadView(CalculatorStyle style, QWidget* parent = nullptr);

    std::function<void(const CalculatorKey&)> onKey;

    CalculatorStyle style() const { return m_style; }
    void setStyle(CalculatorStyle style);
    std::optional<CalculatorOperator> activeOperator() const { return m_activeOperator; }
    // Redraws only on a change.
    void setActiveOperator(std::optional<CalculatorOperator> op);
    std::optional<CalculatorKey> pressedKey() const { return m_pressedKey; }
    // Shows the key pressed for a moment; a key without a cell changes nothing.
    void flash(const CalculatorKey& key);

    static QRectF cellRect(const Cell& cell, const QRectF& bounds);
    // The key under a point; none in a gap, outside, or in a view too small to use.
    static std::optional<CalculatorKey> keyAt(const QPointF& point, const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPressed(std::optional<CalculatorKey> key);
    void drawKey(QPainter& painter, const Cell& cell, QRectF rect, bool pressed,
                 bool highlighted) const;

    CalculatorStyle m_style;
    std::optional<CalculatorOperator> m_activeOperator;
    std::optional<CalculatorKey> m_pressedKey;
    QTimer m_flashEnd;
};

// The neon look's row of function chips: √, π, x², 1/x and ANS.
class CalculatorSciStripView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    struct Chip {
        CalculatorKey key;
        QString title;
    };
    static const std::vector<Chip>& chips();
    static constexpr qreal gap = 6;

    explicit CalculatorSciStripView(QWidget* parent = nullptr);

    std::function<void(const CalculatorKey&)> onKey;
    std::optional<int> pressedIndex() const { return m_pressedIndex; }
    void flash(const CalculatorKey& key);

    static QRectF chipRect(int index, const QSizeF& bounds);
    static std::optional<int> chipAt(const QPointF& point, const QSizeF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPressed(std::optional<int> index);

    std::optional<int> m_pressedIndex;
    QTimer m_flashEnd;
};

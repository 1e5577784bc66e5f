#pragma once

#include "CalculatorEngine.h"
#include "look/TileView.h"
#include "model/CalculatorTypes.h"

#include <QStringList>
#include <QUuid>

class CalculatorDisplayView;
class CalculatorKeypadView;
class CalculatorSciStripView;
class CalculatorSlotView;
class CalculatorTapeView;

// The painted background of the calculator's content: cream with faint ruling (desk), none
// (glass) or a dark panel with two glows (neon).
class CalculatorBackdropView : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorBackdropView(CalculatorStyle style, QWidget* parent = nullptr);
    CalculatorStyle style = CalculatorStyle::tapeDesk;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A working calculator on the board in one of three looks, by mouse and keyboard. Its engine
// lives only in the tile; the paper tape is kept per widget in the user defaults.
class CalculatorTile final : public TileView {
    Q_OBJECT
public:
    CalculatorTile(const QUuid& widgetID, const CalculatorConfig& config,
                   QWidget* parent = nullptr);

    const CalculatorEngine& engine() const { return m_engine; }
    const QStringList& history() const { return m_history; }
    CalculatorStyle style() const { return m_style; }

    // The single entry of every key: keypad, function strip and keyboard.
    void handleKey(const CalculatorKey& key);

    static QString trailingFor(CalculatorStyle style, qsizetype count);
    static QColor accentColor(CalculatorStyle style);

    struct Frames {
        QRectF backdrop, tape, slot, display, strip, keypad;
        bool showsTape = false;
        bool showsStrip = false;
    };
    static Frames frames(CalculatorStyle style, const QRectF& content);

    CalculatorDisplayView* displayView() const { return m_display; }
    CalculatorKeypadView* keypadView() const { return m_keypad; }
    CalculatorSciStripView* sciStrip() const { return m_strip; }
    CalculatorTapeView* tapeView() const { return m_tape; }

protected:
    void layoutContent(QRect rect) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateDisplay();
    void appendTape(const QString& line);
    static std::optional<CalculatorKey> keyFor(const QKeyEvent* event);

    QUuid m_widgetID;
    CalculatorStyle m_style;
    CalculatorEngine m_engine;
    QStringList m_history;
    CalculatorBackdropView* m_backdrop = nullptr;
    CalculatorTapeView* m_tape = nullptr;
    CalculatorSlotView* m_slot = nullptr;
    CalculatorDisplayView* m_display = nullptr;
    CalculatorSciStripView* m_strip = nullptr;
    CalculatorKeypadView* m_keypad = nullptr;
};

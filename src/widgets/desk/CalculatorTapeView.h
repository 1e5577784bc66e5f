#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// The desk look's strip of paper: every completed calculation is typed onto it line by line,
// the paper jumps as it feeds and older lines scroll up and fade. Three lines show. The
// animations run on an injectable clock and stop when the view is hidden.
class CalculatorTapeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLines = 3;
    static constexpr qreal linePitch = 20;
    static constexpr qreal lineHeight = 19;
    static constexpr double typingDelay = 0.16;  // s from the append to the first character
    static constexpr double moveDuration = 0.34; // s of the feed
    static constexpr double removeDelay = 0.36;  // s until a scrolled-out line goes

    explicit CalculatorTapeView(QWidget* parent = nullptr);

    // Shows the last three lines at once, fully typed.
    void load(const QStringList& lines);
    // Feeds one line: the others move up, the newest types itself.
    void append(const QString& line);

    struct LineState {
        QString text;
        int visibleCount = 0;
        bool showsCursor = false;
        QColor ink;
        bool emphasized = false;
        QRectF frame; // in the clip rectangle's coordinates
    };
    // The lines on the paper (and any still scrolling out), oldest first.
    std::vector<LineState> lines() const;
    // The rectangle the lines are clipped to.
    QRectF clipRect() const;
    // How far the paper is moved down by the feed's spring now.
    qreal paperOffset() const;
    bool isAnimating() const { return m_timer.isActive(); }

    // The tape's 15-point type, smaller for a line that would not fit its width (never below
    // 9 points), so that a long result is not cut off.
    static QFont lineFont(bool emphasized, const QString& text, qreal width);
    // The moment each character shows, in seconds after typing starts.
    static std::vector<double> characterDeadlines(const QString& text);

    // Seconds on a steady clock; tests set their own. Empty: the real one.
    void setClock(std::function<double()> clock);
    // One animation step at the clock's time now (the 1/60 s timer runs it).
    void advance();
    // A line still typing shows whole.
    void finishTyping();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Line {
        QString text;
        int visibleCount = 0;
        bool showsCursor = false;
        qreal fromY = 0;
        qreal toY = 0;
    };
    double now() const;
    static qreal slotY(int slot) { return 1 + linePitch * slot; }
    qreal currentY(const Line& line) const;
    QColor inkFor(int index, int count) const;

    std::vector<Line> m_lines;   // on the paper, at most three
    std::vector<Line> m_leaving; // scrolled out, drawn until they are removed
    bool m_typing = false;       // the newest line is typing
    std::vector<double> m_deadlines;
    double m_appendTime = -1e9;
    std::function<double()> m_clock;
    QTimer m_timer;
};

// The dark slot above the paper that the tape comes out of.
class CalculatorSlotView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

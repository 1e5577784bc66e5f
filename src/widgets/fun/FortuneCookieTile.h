#pragma once

#include "look/TileInteractive.h"
#include "look/TileView.h"
#include "model/FortuneTypes.h"

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class FunTextView;

// The fortune widget's own fixed colours; they follow neither the appearance nor the theme.
namespace FortunePalette {
QColor gold();
QColor goldDeep();
QColor cream();
QColor ink();
} // namespace FortunePalette

// The dark warm card behind the fortune.
class FortuneBackdrop final : public QWidget {
    Q_OBJECT
public:
    explicit FortuneBackdrop(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The drawn cookie, which cracks open once, over 0.62 s, the first time it is shown.
class FortuneCookieView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double duration = 0.62;
    explicit FortuneCookieView(QWidget* parent = nullptr);

    double openProgress() const { return m_openProgress; }
    bool isAnimating() const { return m_timer.isActive(); }
    bool hasStarted() const { return m_started; }
    // One animation step at the clock's time (the timer runs it every 1/60 s).
    void tick();
    // The glints' alpha at a progress: none before a quarter of the opening and at its end.
    static double glintAlpha(double progress);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawHalf(QPainter& painter, bool left, double p) const;
    double m_openProgress = 0;
    bool m_started = false;
    double m_start = 0;
    QTimer m_timer;
};

// The theme in a capsule.
class FortuneTagView final : public QWidget {
    Q_OBJECT
public:
    FortuneTagView(const QString& text, const QColor& tint, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    static QFont font();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_tint;
};

// The lucky numbers in chips.
class FortuneNumbersView final : public QWidget {
    Q_OBJECT
public:
    FortuneNumbersView(const std::vector<qint64>& numbers, const QColor& tint,
                       QWidget* parent = nullptr);
    const std::vector<qint64>& numbers() const { return m_numbers; }
    qreal contentWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<qint64> m_numbers;
    QColor m_tint;
};

// A small text button: gold, cream while hovered; acts on a release inside it.
class FortuneTextButton final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    FortuneTextButton(const QString& title, const QColor& tint, QWidget* parent = nullptr);
    std::function<void()> onClick;
    QString title() const { return m_title; }
    bool isHovering() const { return m_hovering; }
    qreal titleWidth() const;
    QColor textColor() const;
    static QFont font();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_title;
    QColor m_tint;
    bool m_hovering = false;
};

class FortuneHairline final : public QWidget {
    Q_OBJECT
public:
    explicit FortuneHairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The day's fortune on a warm dark card: the cookie, the fortune, its theme and the lucky
// numbers, with "CRACK ANOTHER" for the next fortune of the deck.
class FortuneCookieTile final : public TileView {
    Q_OBJECT
public:
    FortuneCookieTile(const FortuneSnapshot& snapshot, const FortuneCookieConfig& config,
                      std::function<void()> onAnother, QWidget* parent = nullptr);

    // Keeps the tile for the same fortune chosen again later, painting nothing; false for
    // another fortune, which comes in a new cookie that cracks open again.
    bool showSnapshot(const FortuneSnapshot& snapshot);

    FortuneCookieView* cookie() const { return m_cookie; }
    FunTextView* fortuneLabel() const { return m_fortuneLabel; }
    FunTextView* eyebrowLabel() const { return m_eyebrowLabel; }
    FunTextView* numbersCaption() const { return m_numbersCaption; }
    FortuneTagView* categoryTag() const { return m_categoryTag; }
    FortuneNumbersView* numbersView() const { return m_numbersView; }
    FortuneTextButton* anotherButton() const { return m_anotherButton; }
    FortuneHairline* divider() const { return m_divider; }

protected:
    void layoutContent(QRect rect) override;

private:
    static QFont captionFont();
    // Steps the fortune's size down, not below `smallest`, until its wrapped lines fit the
    // room; whether they do.
    bool fitFortune(qreal width, qreal height, qreal smallest);
    // Makes "LUCKY NUMBERS" fit a line beside the button, or leaves it out.
    void fitCaption(qreal width);

    FortuneSnapshot m_snapshot;
    FortuneCookieConfig m_config;
    std::function<void()> m_onAnother;
    FortuneBackdrop* m_backdrop;
    FortuneCookieView* m_cookie;
    FunTextView* m_eyebrowLabel;
    FunTextView* m_fortuneLabel;
    FortuneTagView* m_categoryTag;
    FunTextView* m_numbersCaption;
    FortuneNumbersView* m_numbersView;
    FortuneTextButton* m_anotherButton;
    FortuneHairline* m_divider = nullptr;
    QFont m_fortuneFont; // the story size the fortune steps down from
};

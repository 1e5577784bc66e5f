#pragma once

#include <QDate>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BetaBadgeView;
class ChromeButton;
class IconButton;
class MarkView;

// The top band of the window's content: the mark, "Vantobel" with the beta badge, the
// subtitle, today's date or the header status capsule, the widget text size buttons and the
// "Refresh" and "Add widget" buttons. The window has no title bar, so a press anywhere but on
// a control drags the window.
class HeaderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int preferredHeight = 64;
    // The capsule shows only when it gets at least this much width.
    static constexpr qreal minimumCapsuleWidth = 300;

    // statusStrip is the header status capsule when the header status is switched on (the
    // header strip builds it and keeps it up to date); the header takes ownership, places it
    // and tells it its room through its maximum width.
    explicit HeaderView(QWidget* statusStrip = nullptr, const QDate& today = QDate::currentDate(),
                        QWidget* parent = nullptr);

    std::function<void()> onRefresh;
    // The "Add widget" button is the anchor.
    std::function<void(QWidget*)> onAdd;
    // -1 from the minus button, +1 from the plus button; clamping is the receiver's business.
    std::function<void(int)> onTextSizeChange;

    QWidget* statusStrip() const { return m_statusStrip; }
    MarkView* mark() const { return m_mark; }
    BetaBadgeView* betaBadge() const { return m_badge; }
    ChromeButton* refreshButton() const { return m_refreshButton; }
    ChromeButton* addButton() const { return m_addButton; }
    IconButton* textMinus() const { return m_textMinus; }
    IconButton* textPlus() const { return m_textPlus; }
    QString dateText() const { return m_dateText; }
    bool isDateShown() const { return m_dateShown; }

    static QString title() { return QStringLiteral("Vantobel"); }
    static QString subtitle() { return QStringLiteral("Your day, stitched together."); }
    // "Monday, Jan 5" in an English locale.
    static QString dateText(const QDate& date, const QLocale& locale = QLocale());
    static QFont titleFont();
    static QFont subtitleFont();
    static QFont dateFont();

    struct Layout {
        QRectF mark, title, badge, subtitle, add, refresh, plus, minus, date;
        qreal capsuleWidth = 0;        // the room left for the capsule
        std::optional<QRectF> capsule; // when there is one and it has room; the date hides
    };
    static Layout layout(qreal width, qreal titleWidth, qreal dateWidth, qreal refreshWidth,
                         qreal addWidth, bool hasCapsule);
    Layout currentLayout() const;

    // Who takes a press at a point: a control (or anything inside one, the capsule
    // included) takes its own click; anywhere else the header does, to drag the window.
    QWidget* hitTarget(const QPoint& point) const;

    QSize sizeHint() const override { return {0, preferredHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();

    MarkView* m_mark = nullptr;
    BetaBadgeView* m_badge = nullptr;
    ChromeButton* m_refreshButton = nullptr;
    ChromeButton* m_addButton = nullptr;
    IconButton* m_textMinus = nullptr;
    IconButton* m_textPlus = nullptr;
    QPointer<QWidget> m_statusStrip;
    QString m_dateText;
    bool m_dateShown = true;
};

// The last row of the scrolling content: the version line and "Layout saved locally", or
// why the layout could not be saved while that is so.
class FooterView : public QWidget {
    Q_OBJECT
public:
    static constexpr int preferredHeight = 16;

    explicit FooterView(QWidget* parent = nullptr);

    // "Vantobel 1.0 (101)   ·   Intel" from the release information.
    static QString leftText(const QJsonObject& info);
    static QString rightText() { return QStringLiteral("Layout saved locally"); }
    QString leftText() const { return m_leftText; }
    // What the right side says: the save problem, drawn as a warning, or rightText().
    void setSaveProblem(std::optional<QString> problem);
    QString shownRightText() const { return m_saveProblem.value_or(rightText()); }
    // Grows with the widget text offset; fixed when the footer is built.
    QFont labelFont() const { return m_font; }
    static QFont currentLabelFont();

    struct Layout {
        QRectF left, right;
    };
    // The right side is as wide as the saved note, or as its text up to 60% of the width.
    static Layout layout(qreal width, qreal rightWidth = 160);
    // The layout at the footer's width for what it says now.
    Layout currentLayout() const;

    QSize sizeHint() const override { return {0, preferredHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_leftText;
    QFont m_font;
    std::optional<QString> m_saveProblem;
    qreal m_saveProblemWidth = 0; // measured once, not at each paint
};

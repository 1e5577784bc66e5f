#pragma once

#include "look/HoverButton.h"

#include <QDateTime>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

// The small capsule at the end of the board tabs with the countdown of the focus timer that
// is running, paused or ringing anywhere in the dashboard. It is shown exactly while its
// status source reports a timer, and follows it on every change its owner reports
// (refreshFromCenter) and twice a second while shown.
class TimerStatusPill : public HoverButton {
    Q_OBJECT
public:
    // The application-wide timer status, as the desk tools' status centre holds it.
    struct Status {
        QUuid widgetID;
        std::optional<QUuid> boardID;
        std::optional<QDateTime> endDate;   // when a running timer ends
        std::optional<int> pausedRemaining; // whole seconds left of a paused timer
        bool running = false;
        bool alarm = false; // the timer has ended and is ringing
        bool operator==(const Status&) const = default;
    };
    // Reads the current status; empty (or returning nothing) while no timer is active.
    using StatusSource = std::function<std::optional<Status>()>;

    // What the pill shows for a status at a moment.
    struct Display {
        QString text;
        QString icon;
        bool alarm = false;
        bool paused = false;
        QString accessibleLabel;
        bool operator==(const Display&) const = default;
    };
    static Display display(const Status& status, const QDateTime& now);

    explicit TimerStatusPill(StatusSource source = {}, QWidget* parent = nullptr);
    ~TimerStatusPill() override;

    // onClick (inherited) runs on a click; the strip then reads the status and reports the
    // timer's widget and board.
    // Shown or hidden, or its text, icon or state changed.
    std::function<void()> onStatusChange;
    // The clock the countdown is read against; tests set their own.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };

    void setStatusSource(StatusSource source);
    // The status the source holds now.
    std::optional<Status> status() const;
    // Follows a change of the timer status: shows, updates or hides the pill.
    void refreshFromCenter();

    QString currentText() const { return m_display.text; }
    QString currentIcon() const { return m_display.icon; }
    bool isAlarm() const { return m_display.alarm; }
    bool isPaused() const { return m_display.paused; }
    bool isDisplayTimerRunning() const { return m_displayTimer.isActive(); }

    static QFont textFont();
    // ceil(text width) + 42.
    static qreal widthFor(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateText(const Status& status);

    StatusSource m_source;
    QTimer m_displayTimer;
    Display m_display{QString(), QStringLiteral("timer"), false, false, QString()};
};

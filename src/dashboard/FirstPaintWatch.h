#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

// Runs `then` once, on the turn after the first paint of any of the widgets it is installed on
// as an event filter (the frame is then whole and flushed), and goes.
class FirstPaintWatch final : public QObject {
public:
    explicit FirstPaintWatch(std::function<void()> then) : m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            QTimer::singleShot(0, QCoreApplication::instance(), std::exchange(m_then, {}));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

#pragma once

#include "look/TintColor.h"

#include <QWidget>

// A capsule badge with a dot and a fixed upper-case text for one of three states. Its owner
// gives it its frame.
class StatusPill final : public QWidget {
    Q_OBJECT
public:
    enum class Status { up, warning, offline };

    explicit StatusPill(Status status, QWidget* parent = nullptr);

    Status status() const { return m_status; }
    // "CLEAN", "BLOCKS ACTIVE", "OFFLINE".
    static QString text(Status status);
    // The same capitalised word by word, for assistive technology.
    static QString accessibleText(Status status);
    static TintColor color(Status status);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Status m_status;
};

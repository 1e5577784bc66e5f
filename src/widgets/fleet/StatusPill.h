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
    // Repaints only when the status changes; the owner gives the badge its new width.
    void setStatus(Status status);
    // "CLEAN", "BLOCKS ACTIVE", "OFFLINE".
    static QString text(Status status);
    // The same capitalised word by word, for assistive technology.
    static QString accessibleText(Status status);
    static TintColor color(Status status);
    // The badge's width: `preferred`, or more where the text needs it, up to `limit`. In a
    // badge narrower than its text the text is drawn smaller, so that it is never cut.
    qreal fittedWidth(qreal preferred, qreal limit) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Status m_status;
};

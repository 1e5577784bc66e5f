#pragma once

#include "look/TileView.h"
#include "model/CalendarTypes.h"
#include "tiles/PaintedText.h"

#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class ChromeButton;

// The next events, one row each (time, title, location), or while calendars cannot be read a
// short message with a button that asks for access.
class CalendarTile final : public TileView {
    Q_OBJECT
public:
    explicit CalendarTile(const CalendarSnapshot& snapshot, QWidget* parent = nullptr);

    // "Connect Calendar": the owner asks for calendar access. Nothing happens while empty.
    std::function<void()> onRequestAccess;
    // "Open Settings", after access was refused: the owner offers the access question again.
    // Nothing happens while empty.
    std::function<void()> onOpenSettings;
    void requestAccess();
    void openSettings();

    static constexpr int maximumRows = 4;
    static constexpr qreal minimumRowHeight = 42;
    static constexpr qreal detailHeight = 30;

    // "All day", "9:00 AM" today, "Tmrw 9:00 AM", else "Thu 9:00 AM".
    static QString timeText(const CalendarEvent& event);
    // The lines of a wrapped text that fit the height, the last cut with an ellipsis when text
    // remains.
    static QStringList wrappedLines(const QString& text, const QFont& font, qreal width,
                                    qreal height);

    struct Row {
        PaintedText time, title;
        QFont timeFont; // before it is fitted to a narrow column
        std::optional<PaintedText> location;
        QRectF frame;
    };
    // Each row's height: its title and location lines and 6 points, at least 42 points.
    static qreal rowHeight(qreal titleHeight, std::optional<qreal> locationHeight);

    const std::vector<Row>& rows() const { return m_rows; }
    const std::optional<PaintedText>& messageLabel() const { return m_message; }
    const std::optional<PaintedText>& detailLabel() const { return m_detail; }
    QStringList detailLines() const;
    ChromeButton* actionButton() const { return m_button; }
    std::vector<const PaintedText*> labels() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void configureMessage(const QString& message, const QString& detail,
                          const std::optional<QString>& buttonTitle, std::function<void()> action);

    std::vector<Row> m_rows;
    std::optional<PaintedText> m_message, m_detail;
    ChromeButton* m_button = nullptr;
};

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

// The next events, one row for each of the first four (time, title and location), the count of
// all of them in the header; calendars left out as too large or too complex are named below the
// rows. While calendars cannot be read, a short message with a button that asks for access.
class CalendarTile final : public TileView {
    Q_OBJECT
public:
    explicit CalendarTile(const CalendarSnapshot& snapshot, QWidget* parent = nullptr);

    static constexpr size_t maxRows = 4;

    // Shows a new snapshot in place: only the rows, the footer and the header text that
    // changed are painted again, nothing for the same events. False for another access state,
    // or for events where there were none or none where there were: a tile of its own.
    bool showSnapshot(const CalendarSnapshot& snapshot);

    // "Connect Calendar": the owner asks for calendar access. Nothing happens while empty.
    std::function<void()> onRequestAccess;
    // "Open Settings", after access was refused: the owner offers the access question again.
    // Nothing happens while empty.
    std::function<void()> onOpenSettings;
    void requestAccess();
    void openSettings();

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
        QFont timeFont;                    // before it is fitted to a narrow column
        std::optional<PaintedText> detail; // the location, when the event has one
        QRectF frame;
    };
    // Each row's height: its title and location lines and 6 points, at least 42 points.
    static qreal rowHeight(qreal titleHeight, std::optional<qreal> locationHeight);

    // The rows of the first four events, each drawn whole.
    const std::vector<Row>& rows() const { return m_rows; }
    // The calendars left out, or none.
    const std::optional<PaintedText>& footerLabel() const { return m_footer; }
    QStringList footerLines() const;
    // What the footer says of the calendars left out.
    static QString footerText(const std::vector<QString>& skipped);
    const std::optional<PaintedText>& messageLabel() const { return m_message; }
    const std::optional<PaintedText>& detailLabel() const { return m_detail; }
    QStringList detailLines() const;
    ChromeButton* actionButton() const { return m_button; }
    std::vector<const PaintedText*> labels() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The rows and the footer's calendars of a snapshot with events, in the tile's fonts.
    void setEvents(const CalendarSnapshot& snapshot);
    void configureMessage(const QString& message, const QString& detail,
                          const std::optional<QString>& buttonTitle, std::function<void()> action);

    CalendarSnapshot::Access m_access;
    // The rows' fonts as the tile was built, for rows that come with new events.
    QFont m_timeFont, m_titleFont, m_detailFont;
    std::vector<Row> m_rows;
    std::optional<PaintedText> m_message, m_detail, m_footer;
    ChromeButton* m_button = nullptr;
};

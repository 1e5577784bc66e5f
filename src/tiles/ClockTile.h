#pragma once

#include "look/TileView.h"
#include "model/ClockConfig.h"
#include "tiles/PaintedText.h"

#include <QDateTime>
#include <QRectF>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <vector>

class HairlineView;
class AnimationVisibilityMonitor;
class QLocale;
class QTimer;
class RingView;
class SunArcView;

// One world clock of the clock tile: a card with the city, its time, its offset from local
// time and a sun or moon for the hour there.
class WorldClockView final : public QWidget {
    Q_OBJECT
public:
    WorldClockView(const QString& city, const QString& identifier, QWidget* parent = nullptr);

    // "Same time", "9h ahead", "5h 30m ahead", "45m behind": the zone's offset from local
    // time at the moment.
    static QString relativeOffset(const QTimeZone& zone, const QDateTime& at);
    // The day symbol from 6:00 to 18:59 in the zone, else the night symbol.
    static bool isDaytime(int hour) { return hour >= 6 && hour <= 18; }

    // One tick: the time, the offset and, when the zone's hour changed, the symbol.
    void tick(const QDateTime& now);

    QTimeZone timeZone() const { return m_timeZone; }
    const PaintedText& cityLabel() const { return m_city; }
    const PaintedText& timeLabel() const { return m_time; }
    const PaintedText& offsetLabel() const { return m_offset; }
    QString iconSymbol() const { return m_symbol; }
    PaletteToken iconTint() const { return m_tint; }
    QRectF iconRect() const;
    // The card's height at the current text offset: the three lines and their margins, so
    // that the offset never sits on the card's border.
    static qreal preferredHeight();
    // The narrowest card that shows the time (at any hour) and the offset whole.
    qreal neededWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QTimeZone m_timeZone;
    PaintedText m_city, m_time, m_offset;
    QString m_symbol = QStringLiteral("sun.max.fill");
    PaletteToken m_tint = PaletteToken::weather;
    std::optional<int> m_lastHour;
};

// The local time in large digits with the date and zone, a seconds ring or, with the day's
// sunrise and sunset, the sun's arc, and up to four world clocks. It ticks every second
// while it is shown.
class ClockTile final : public TileView {
    Q_OBJECT
public:
    // The sun times are shown in `zone`, the place they belong to; the clock itself always
    // shows the user's local time.
    ClockTile(const ClockConfig& config, const std::optional<QDateTime>& sunrise,
              const std::optional<QDateTime>& sunset, const QTimeZone& zone,
              QWidget* parent = nullptr);
    ~ClockTile() override;

    // Refreshes every text, the ring, the sun and the world clocks for the current moment.
    void tick();

    // The local zone's short standard name, else its abbreviation, else its identifier.
    static QString zoneText(const QTimeZone& zone, const QDateTime& at);
    // The same from the zone's short standard name as looked up (empty: it has none).
    static QString zoneText(const QTimeZone& zone, const QDateTime& at, const QString& name);

    struct Heights {
        qreal time = 0, date = 0, zone = 0;
        // The main time's natural width at its widest hour; 0 puts no bound on the side parts.
        qreal timeWidth = 0;
        qreal worldClock = 56;     // a world clock card's height
        qreal worldClockWidth = 0; // the narrowest card that holds its texts; 0: any
        qreal sunWidth = 0;        // the wider of the sunrise and sunset texts
    };
    struct Layout {
        QRectF time, date, zone;
        // No ring and no arc in a tile too narrow for them beside the time.
        std::optional<QRectF> ring, arc, sunrise, sunset;
        QRectF divider;
        // One per world clock; an empty rectangle for a clock that does not fit the width.
        std::vector<QRectF> worldClocks;
    };
    static Layout layout(const QRectF& content, const Heights& heights, bool hasArc,
                         int worldClockCount);

    const Layout& currentContentLayout() const { return m_layout; }
    const PaintedText& timeLabel() const { return m_time; }
    const PaintedText& dateLabel() const { return m_date; }
    const PaintedText& zoneLabel() const { return m_zone; }
    const std::optional<PaintedText>& sunriseLabel() const { return m_sunrise; }
    const std::optional<PaintedText>& sunsetLabel() const { return m_sunset; }
    const RingView* ring() const { return m_ring; }
    const SunArcView* sunArc() const { return m_sunArc; }
    const std::vector<WorldClockView*>& worldClocks() const { return m_worldClocks; }
    bool isTicking() const;
    std::vector<const PaintedText*> labels() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PaintedText m_time, m_date, m_zone;
    std::optional<PaintedText> m_sunrise, m_sunset;
    RingView* m_ring;
    HairlineView* m_divider;
    SunArcView* m_sunArc = nullptr;
    std::vector<WorldClockView*> m_worldClocks;
    void setTicking(bool on);
    // The zone line's text; none while the app looks the zone's name up off the main thread,
    // after which the tile ticks again.
    std::optional<QString> shownZoneText(const QTimeZone& zone, const QDateTime& at);
    void lookUpZoneNameLater(const QTimeZone& zone, const QLocale& locale);
    bool m_zoneNamePending = false;

    QTimer* m_timer;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
    Layout m_layout;
};

#pragma once

#include "look/TileView.h"
#include "look/TintColor.h"
#include "model/NetworkTypes.h"
#include "tiles/PaintedText.h"

#include <QWidget>

#include <vector>

class HairlineView;

// The online, degraded or offline pill.
class NetworkStatusPill : public QWidget {
    Q_OBJECT
public:
    enum class Status { online, degraded, offline };
    explicit NetworkStatusPill(Status status, QWidget* parent = nullptr);
    Status status() const { return m_status; }
    // Repaints only when the status changes.
    void setStatus(Status status);
    static QString word(Status status); // "ONLINE", "DEGRADED", "OFFLINE"
    static PaletteToken colorToken(Status status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Status m_status;
};

// The latency of each ping as a small area chart.
class NetworkSparklineView : public QWidget {
    Q_OBJECT
public:
    explicit NetworkSparklineView(std::vector<double> samples, QWidget* parent = nullptr);
    const std::vector<double>& samples() const { return m_samples; }
    void setSamples(const std::vector<double>& samples);
    // The polyline's points in a view of the size; empty with fewer than two different samples.
    static std::vector<QPointF> points(const std::vector<double>& samples, const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> m_samples;
};

// Four Wi-Fi signal bars.
class SignalBarsView : public QWidget {
    Q_OBJECT
public:
    explicit SignalBarsView(qint64 bars, QWidget* parent = nullptr);
    int bars() const { return m_bars; }
    void setBars(qint64 bars);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_bars;
};

// The VPN state dot with its halo.
class NetworkDotView : public QWidget {
    Q_OBJECT
public:
    explicit NetworkDotView(TintColor color, QWidget* parent = nullptr);
    void setColor(TintColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TintColor m_color;
};

// The network status tile: the state pill, the latency with a sparkline of the pings, the
// public address and provider, the connection with Wi-Fi bars, the VPN state and a health
// line. A click on the public address opens the IP details popover.
class NetworkTile final : public TileView {
    Q_OBJECT
public:
    explicit NetworkTile(const NetworkSnapshot& snapshot, QWidget* parent = nullptr);

    static NetworkStatusPill::Status status(const NetworkSnapshot& snapshot);
    // Whole milliseconds, halves away from zero; an em dash for 0 or less.
    static QString latencyText(double latency);
    static QString healthText(const NetworkSnapshot& snapshot);
    // What joins the parts of the health line where the width allows.
    static QString healthSeparator();
    static QString latencyCaptionText(const QString& target);
    // "12 min", "3 h", "2 d": how old a stale address is at the reading's time.
    static QString ageText(const QDateTime& since, const QDateTime& at);

    const NetworkSnapshot& snapshot() const { return m_snapshot; }
    // Shows a new reading in place, repainting only what changed; false for a reading of
    // another target or with other parts shown, which needs a tile of its own.
    bool showSnapshot(const NetworkSnapshot& snapshot);
    NetworkStatusPill* pill() const { return m_pill; }
    NetworkSparklineView* sparkline() const { return m_sparkline; }
    SignalBarsView* signalBars() const { return m_signalBars; }
    NetworkDotView* vpnDot() const { return m_vpnDot; }
    HairlineView* divider() const { return m_divider; }
    HairlineView* vpnDivider() const { return m_vpnDivider; }

    // The painted labels by name, for tests and the layout.
    struct Labels {
        PaintedText latency, unit, latencyCaption, sparkCaption, ipCaption, ipValue, ispCaption,
            ispValue, connectionCaption, connectionValue, connectionDetail, vpnCaption, vpnValue,
            health;
    };
    const Labels& labels() const { return m_labels; }
    // Whether a click at a point of the tile opens the IP details.
    bool opensDetailsAt(const QPointF& point) const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setValues(const NetworkSnapshot& snapshot);

    NetworkSnapshot m_snapshot;
    bool m_showsPublicIP, m_showsWiFi, m_showsDNS, m_showsVPN;
    QString m_target;
    Labels m_labels;
    NetworkStatusPill* m_pill = nullptr;
    NetworkSparklineView* m_sparkline = nullptr;
    SignalBarsView* m_signalBars = nullptr;
    NetworkDotView* m_vpnDot = nullptr;
    HairlineView* m_divider = nullptr;
    HairlineView* m_vpnDivider = nullptr;
};

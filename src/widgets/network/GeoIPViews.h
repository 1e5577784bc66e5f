#pragma once

#include "GeoIPService.h"
#include "look/HoverButton.h"
#include "tiles/PaintedText.h"

#include <QDateTime>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <variant>

class AnimationVisibilityMonitor;
class GeoIPMapView;
class GeoIPOrbitView;
class QTimer;

// A small round-cornered button that draws one symbol (the card's copy button).
class GeoIPSymbolButton : public HoverButton {
    Q_OBJECT
public:
    GeoIPSymbolButton(const QString& symbol, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};

// The lookup result card: flag, context line, identifier, subtitle, copy button, four facts
// and, at its left, the map (addresses) or the orbit panel (AS numbers and domains).
class GeoIPResultView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit GeoIPResultView(QWidget* parent = nullptr);

    void update(const GeoIPResult& result);
    bool showsMap() const { return m_showsMap; }
    void setShowsMap(bool shows);
    // Whether the map or orbit panel shows at the card's width.
    bool showsPanel() const;

    struct Fact {
        PaintedText caption;
        PaintedText value;
    };
    const PaintedText& flagText() const { return m_flag; }
    const PaintedText& contextText() const { return m_context; }
    const PaintedText& titleText() const { return m_title; }
    const PaintedText& subtitleText() const { return m_subtitle; }
    const std::array<Fact, 4>& facts() const { return m_facts; }
    QString copyValue() const { return m_copyValue; }
    GeoIPSymbolButton* copyButton() const { return m_copyButton; }
    GeoIPMapView* mapView() const { return m_mapView; }
    GeoIPOrbitView* orbitView() const { return m_orbitView; }

    // The panel's width for a card width; 0 without the panel.
    static qreal panelWidth(qreal cardWidth, bool showsMap);
    // Where the text column starts and how wide it is.
    static std::pair<qreal, qreal> textColumn(qreal cardWidth, bool showsMap);
    // The panel's width as laid out at a card width: narrowed, or 0, where the full panel
    // would leave the text column narrower than readableColumn.
    static qreal fittedPanelWidth(qreal cardWidth, bool showsMap);
    static constexpr qreal readableColumn = 200;
    static constexpr qreal smallestPanel = 140;

    // A date in the abbreviated style, without the time ("Jan 5, 2024").
    static QString dateText(const QDateTime& date);

    // Copies the identifier to the clipboard (nothing when there is none).
    void copyValueAction();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateVisibility();
    void relayout();
    void fitFact(Fact& fact, QPointF origin, qreal width, qreal bottom);

    bool m_showsMap = true;
    GeoIPMapView* m_mapView = nullptr;
    GeoIPOrbitView* m_orbitView = nullptr;
    PaintedText m_flag, m_context, m_title, m_subtitle;
    QString m_fullTitle;
    GeoIPSymbolButton* m_copyButton = nullptr;
    std::array<Fact, 4> m_facts;
    std::optional<GeoIPResult> m_result;
    QString m_copyValue;
};

// One tile of the stats row; the third is a link to the registration record.
class GeoIPStatView : public HoverButton {
    Q_OBJECT
public:
    explicit GeoIPStatView(QWidget* parent = nullptr);

    QString caption;
    QString value;
    void setLink(bool link);
    bool isLink() const { return m_link; }
    // Caption and value on one line, as a row of the stacked stats.
    bool isSingleLine() const { return height() < 36; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_link = false;
};

// Three stat tiles under the card: place and time, or announcement and block, or resolution
// and status, and the registration link.
class GeoIPStatsView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit GeoIPStatsView(QWidget* parent = nullptr);

    std::function<void()> onOpenRDAP;
    void update(const GeoIPResult& result, const QDateTime& now = QDateTime::currentDateTime());
    const std::array<GeoIPStatView*, 3>& stats() const { return m_stats; }

    // The time of day in a zone now, in the locale's short form; an em dash without a zone or
    // for one that names none.
    static QString localTime(const std::optional<QString>& zone, const QDateTime& now);
    // Below this width the three tiles are stacked as rows.
    static constexpr int stackedWidth = 420;
    // The row's height at a width: 42 side by side, more when stacked.
    static int heightFor(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<GeoIPStatView*, 3> m_stats{};
};

// A spinning arc, turning only while it can be seen.
class GeoIPSpinnerView : public QWidget {
    Q_OBJECT
public:
    explicit GeoIPSpinnerView(QWidget* parent = nullptr);
    void start();
    void stop();
    bool isSpinning() const { return m_spinning; }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    bool m_spinning = false;
    bool m_seen = false;
    int m_angle = 0;
    QTimer* m_timer = nullptr;
    AnimationVisibilityMonitor* m_monitor = nullptr;
};

// The placeholder over card and row: idle, loading a query, or a failure with its message.
class GeoIPStateView : public QWidget {
    Q_OBJECT
public:
    struct Loading {
        QString query;
    };
    struct Failure {
        QString message;
    };
    struct Idle {};
    using Mode = std::variant<Loading, Failure, Idle>;

    explicit GeoIPStateView(QWidget* parent = nullptr);
    void update(const Mode& mode);

    const PaintedText& titleText() const { return m_title; }
    const PaintedText& subtitleText() const { return m_subtitle; }
    QString iconSymbol() const { return m_icon; }
    bool showsIcon() const { return !m_spinner->isSpinning(); }
    QRectF iconRect() const { return m_iconRect; }
    GeoIPSpinnerView* spinner() const { return m_spinner; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    QString m_icon;
    PaletteToken m_iconTint = PaletteToken::textTertiary;
    QRectF m_iconRect;
    PaintedText m_title, m_subtitle;
    GeoIPSpinnerView* m_spinner = nullptr;
};

#pragma once

#include "header/HeaderStatus.h"
#include "header/IPDetailsPresenter.h"
#include "header/PreviewPanel.h"
#include "look/TintColor.h"
#include "model/ClockConfig.h"
#include "model/MoonConfig.h"
#include "platform/AppPreferences.h"
#include "platform/HeaderStatusSettings.h"
#include "platform/SystemTimeZone.h"
#include "tiles/PaintedText.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class HairlineView;
class MoonDiscView;
class PreviewController;
class QMenu;
class QTimer;

// The header capsule: one line of live figures for the home place in up to six segments
// (place, clock, temperature, moon, air quality, network). It shows the records it is handed,
// keeps its own clock, drops segments when its room is too narrow, highlights the segment under
// the pointer and opens a preview of it after a short rest. It never fetches anything.
class StatusStripView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { city, time, temp, moon, aqi, network };
    static constexpr std::array<Kind, 6> displayOrder{Kind::city, Kind::time, Kind::temp,
                                                      Kind::moon, Kind::aqi,  Kind::network};
    // Dropped in this order when room runs out; the clock and temperature always stay. The
    // city goes last: it is the way to the place panel, which must stay within reach.
    static constexpr std::array<Kind, 4> hideOrder{Kind::moon, Kind::aqi, Kind::network,
                                                   Kind::city};
    static constexpr qreal stripHeight = 56;
    // Below this much room nothing shows.
    static constexpr qreal minimumWidth = 300;
    static constexpr int clockIntervalMs = 10'000;
    static constexpr int hoverDelayMs = 250;
    // The header's fixed check target, named by the network preview.
    static QString checkTarget() { return QStringLiteral("1.1.1.1"); }

    explicit StatusStripView(QWidget* parent = nullptr);
    ~StatusStripView() override;

    // Shows a record; closes the preview and, when the public address changed, the IP details.
    void update(const HeaderStatus& status);
    using QWidget::update;
    const std::optional<HeaderStatus>& status() const { return m_status; }

    const HeaderStatusDisplay& display() const { return m_display; }
    void setDisplay(const HeaderStatusDisplay& display);
    // The room the header allows; at 1 or less the strip's own width counts.
    qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal width);

    ClockConfig clockConfig;
    MoonConfig moonConfig;
    // Run by "Customize Header…", which stays disabled while this is unset.
    std::function<void()> onCustomize;
    std::shared_ptr<IPDetailsPresenter> ipDetails;
    // The clock the time segment shows; tests fix it. The zone is the watched system zone:
    // local time from the C library looks at "/etc/localtime" on every call.
    std::function<QDateTime()> now = [] { return SystemTimeZone::now(); };
    // The preview's magnification; the user's preview text size by default.
    std::function<qreal()> previewScale;

    // ---- what is shown, for the header and for tests
    enum class Text { city, time, date, temp, moon, aqi, network, networkSecondary };
    const PaintedText& text(Text which) const;
    QString tempSymbol() const { return m_tempSymbol; }
    TintColor tempSymbolTint() const { return m_tempTint; }
    QRectF tempIconFrame() const { return m_tempIconFrame; }
    TintColor aqiDotColor() const { return m_aqiDot; }
    TintColor networkDotColor() const { return m_networkDot; }
    MoonDiscView* moonDisc() const { return m_moonDisc; }
    const std::array<HairlineView*, 5>& dividers() const { return m_dividers; }

    const std::set<Kind>& hiddenKinds() const { return m_hiddenKinds; }
    qreal capsuleWidth() const { return m_capsuleWidth; }
    const QMap<Kind, QRectF>& segmentFrames() const { return m_segmentFrames; }
    std::optional<Kind> hoveredKind() const { return m_hoveredKind; }
    // The segment whose preview opens when the hover delay ends.
    std::optional<Kind> pendingPreview() const;
    PreviewPanel* previewPanel() const { return m_previewPanel; }

    // The width of a label's text as the layout counts it.
    static qreal textWidth(const PaintedText& label);
    qreal segmentWidth(Kind kind) const;
    // textWidth of a label, measured again only when its text or font has changed.
    qreal measuredWidth(Text which) const;
    qreal totalWidth(const std::set<Kind>& dropped) const;
    void relayout();
    // The accessible description from the labels shown.
    void describe();
    // The clock line from the current moment.
    void updateTime();

    // ---- hover previews
    // The pointer at a point of the strip (none: it left).
    void hover(std::optional<QPointF> point);
    // Opens the segment's preview now; nothing while the IP details show, for a segment
    // without a frame or outside a window.
    void showPopover(Kind kind);
    void closePreview();
    // A tile preview of the segment, or none when it has no tile to show.
    PreviewController* widgetController(Kind kind, qreal width) const;
    PreviewController* textController(Kind kind, qreal width) const;
    struct Detail {
        QString title, body, footer;
        bool operator==(const Detail&) const = default;
    };
    Detail detailText(Kind kind) const;
    static qreal scaleFor(PopoverTextSize size);

    // ---- menus and clicks
    QMenu* makeContextMenu(bool includesIP);
    // The public address of the shown record, when there is one.
    std::optional<QString> publicIP() const;
    void showIPDetails();
    void copyIP();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyNetworkLabel();
    void layoutSegment(Kind kind, qreal x, qreal width);
    void hideAllSegments();
    bool isShown(Kind kind) const;
    std::optional<Kind> kindAt(const QPointF& point) const;
    bool isOverNetworkViews(const QPointF& point) const;
    PaintedText& label(Text which);
    // The last measure of each label: a layout asks for the widths many times over while it
    // drops segments to fit, and shaping the text is what costs.
    struct Measure {
        QString text;
        QFont font;
        qreal width = -1;
    };
    mutable std::array<Measure, 8> m_measures;

    std::array<PaintedText, 8> m_labels;
    QString m_tempSymbol;
    TintColor m_tempTint;
    QRectF m_tempIconFrame;
    bool m_tempIconVisible = false;
    MoonDiscView* m_moonDisc = nullptr;
    TintColor m_aqiDot;
    QRectF m_aqiDotFrame;
    bool m_aqiDotVisible = false;
    TintColor m_networkDot;
    QRectF m_networkDotFrame;
    bool m_networkDotVisible = false;
    std::array<HairlineView*, 5> m_dividers{};

    std::optional<HeaderStatus> m_status;
    HeaderStatusDisplay m_display;
    qreal m_availableWidth = 0;
    bool m_placed = false; // a resize event has given the strip its size
    QTimer* m_clock = nullptr;
    std::set<Kind> m_hiddenKinds;
    qreal m_capsuleWidth = 0;
    QMap<Kind, QRectF> m_segmentFrames;
    std::optional<Kind> m_hoveredKind;
    QTimer* m_hoverTimer = nullptr;
    std::optional<Kind> m_hoverTarget;
    QPointer<PreviewPanel> m_previewPanel;
};

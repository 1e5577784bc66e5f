#pragma once

#include "look/TileView.h"
#include "model/SkyTypes.h"
#include "tiles/PaintedText.h"

#include "tiles/ShownPicture.h"

#include <QImage>
#include <QTimer>

#include <memory>

class AnimationVisibilityMonitor;
class ChromeButton;

// The launch picture across the top of the next-launch tile, cropped to fill, or a drawn
// rocket when there is none.
class LaunchBannerView final : public QWidget {
    Q_OBJECT
public:
    explicit LaunchBannerView(const std::optional<QByteArray>& bytes, QWidget* parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }
    // Draws again only for other bytes.
    void setPicture(const std::optional<QByteArray>& bytes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture's size in device pixels as the paint asks for it.
    QSize shownPixels() const;

    std::optional<QByteArray> m_bytes;
    ShownPicture m_picture;
    TintColor m_launch = PaletteToken::launch, m_fill = PaletteToken::tileFill,
              m_stroke = PaletteToken::tileStroke;
};

// The next rocket launch with a countdown that ticks once a second while the tile can be
// seen, and a Watch button for the webcast when the snapshot has a web link for it.
class NextLaunchTile final : public TileView {
    Q_OBJECT
public:
    explicit NextLaunchTile(const LaunchSnapshot& snapshot, QWidget* parent = nullptr);
    ~NextLaunchTile() override;

    // "T− 2d 03h 04m", "T− 03:04:05", "T− 04:05", "LIFTOFF" up to two hours after the
    // launch time, "T− 00:00" after that, "TBD" without a time.
    static QString countdown(const std::optional<QDateTime>& net, const QDateTime& now);
    // The parts that are not empty, joined by " · ".
    static QString joined(const QString& first, const QString& second);

    // Shows new data on the launch in place, repainting only the texts and the picture that
    // changed; false when the Watch button would come or go, which needs a tile of its own.
    bool showSnapshot(const LaunchSnapshot& snapshot);

    // Rewrites the countdown from the tile clock; the ticker calls it every second.
    void updateCountdown();
    bool isTicking() const { return m_timer.isActive(); }

    const PaintedText& countdownLabel() const { return m_countdown; }
    const PaintedText& statusLabel() const { return m_status; }
    const PaintedText& nameLabel() const { return m_name; }
    const PaintedText& metaLabel() const { return m_meta; }
    const PaintedText& padLabel() const { return m_pad; }
    LaunchBannerView* banner() const { return m_banner; }
    ChromeButton* watchButton() const { return m_watch; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setTicking(bool on);

    LaunchSnapshot m_snapshot;
    PaintedText m_countdown, m_status, m_name, m_meta, m_pad;
    LaunchBannerView* m_banner;
    ChromeButton* m_watch = nullptr;
    QTimer m_timer;
    std::unique_ptr<AnimationVisibilityMonitor> m_monitor;
};

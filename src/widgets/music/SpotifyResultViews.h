#pragma once

#include "SpotifySearchService.h"
#include "look/TileInteractive.h"
#include "tiles/PaintedText.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ChromeButton;

// One found track: its album picture, title, artists and album, length and a play mark.
// A click released inside plays it.
class SpotifyResultRow final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit SpotifyResultRow(const SpotifyTrack& track, QWidget* parent = nullptr);

    std::function<void(const SpotifyTrack&)> onPlay;

    const SpotifyTrack& track() const { return m_track; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    bool isHovering() const { return m_hovering; }
    // "stop.fill" for the track last started, else "play.fill".
    QString playSymbol() const;
    bool hasArtwork() const { return !m_artwork.isNull(); }

    const PaintedText& titleLabel() const { return m_title; }
    const PaintedText& subtitleLabel() const { return m_subtitle; }
    const PaintedText& durationLabel() const { return m_duration; }
    QRectF artworkRect() const { return m_artworkRect; }
    QRectF playIconRect() const { return m_playIconRect; }

    // The row's height at the text offset now: 40, 42 or 44.
    static qreal rowHeight();

    // What draws the row's background: none, the selection or the hover fill.
    enum class Highlight { none, selected, hovered };
    Highlight highlight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layoutParts();
    void loadArtwork();

    SpotifyTrack m_track;
    bool m_selected = false;
    bool m_playing = false;
    bool m_hovering = false;
    bool m_pressed = false;
    QImage m_artwork;
    PaintedText m_title, m_subtitle, m_duration;
    QRectF m_artworkRect, m_playIconRect;
};

// The found tracks, at most six rows, one under the other; the keyboard highlight and the mark
// of the track last started.
class SpotifyResultsView final : public QWidget {
    Q_OBJECT
public:
    explicit SpotifyResultsView(QWidget* parent = nullptr);

    static constexpr std::size_t maxRows = 6;

    std::function<void(const SpotifyTrack&)> onPlay;

    // Rebuilds the rows; the selection returns to the first.
    void setTracks(const std::vector<SpotifyTrack>& tracks);
    const std::vector<SpotifyTrack>& tracks() const { return m_tracks; }
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }
    void setPlayingURI(const std::optional<QString>& uri);
    const std::optional<QString>& playingURI() const { return m_playingURI; }
    const std::vector<SpotifyResultRow*>& rows() const { return m_rows; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRows();

    std::vector<SpotifyTrack> m_tracks;
    std::vector<SpotifyResultRow*> m_rows;
    int m_selectedIndex = 0;
    std::optional<QString> m_playingURI;
};

// The message panel below the search bar: a symbol or a spinner, a headline, a line of
// explanation and at most one button, as one block centred in the panel.
class SpotifySearchStateView final : public QWidget {
    Q_OBJECT
public:
    explicit SpotifySearchStateView(QWidget* parent = nullptr);

    std::function<void()> onAction;

    struct Content {
        std::optional<QString> symbol; // none: the spinner turns in its place
        QString title;
        QString detail;
        std::optional<QString> button; // the button's title; none hides it
    };
    void present(const Content& content);
    const Content& content() const { return m_content; }

    ChromeButton* button() const { return m_button; }
    const PaintedText& titleLabel() const { return m_title; }
    const PaintedText& detailLabel() const { return m_detail; }
    QRectF iconRect() const { return m_iconRect; }
    bool isSpinning() const { return m_spinner.isActive(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutParts();
    void syncSpinner();

    Content m_content;
    ChromeButton* m_button = nullptr;
    PaintedText m_title, m_detail;
    QRectF m_iconRect;
    QTimer m_spinner;
    int m_spinStep = 0;
};

#pragma once

#include "look/TileView.h"
#include "model/AlmanacTypes.h"
#include "tiles/PaintedText.h"

#include <QRectF>

#include <array>
#include <optional>

class AlmanacBackdropView;
class AlmanacSkyView;
class SkyTextLayer;

// The day's light at a place: the drawn sky with first light, sunrise, solar noon, sunset and
// last light written over it, and a row of daylight, golden hour, blue hour and moon below.
class AlmanacTile final : public TileView {
    Q_OBJECT
public:
    explicit AlmanacTile(const AlmanacSnapshot& snapshot, QWidget* parent = nullptr);

    // "6:04 AM" in the snapshot's zone (the system's when it names none we know); "—" for none.
    static QString time(const std::optional<QDateTime>& date, const QString& zone);
    // "12h 05m"; "—" for a length no day has.
    static QString duration(double seconds);
    // "+2m", "-2m" or "±0m".
    static QString delta(double seconds);
    // "6:12 PM–7:05 PM"; "—" when either end is missing.
    static QString interval(const std::optional<QDateTime>& from,
                            const std::optional<QDateTime>& to, const QString& zone);

    // Shows new times in place, repainting only the labels and values that changed and the
    // sky where it shows something else; false for another place, which needs a tile of its
    // own.
    bool showSnapshot(const AlmanacSnapshot& snapshot);

    AlmanacSkyView* sky() const { return m_sky; }
    const PaintedText& firstLightLabel() const { return m_firstLight; }
    const PaintedText& sunriseLabel() const { return m_sunrise; }
    const PaintedText& noonLabel() const { return m_noon; }
    const PaintedText& sunsetLabel() const { return m_sunset; }
    const PaintedText& lastLightLabel() const { return m_lastLight; }
    const std::array<PaintedText, 4>& statCaptions() const { return m_captions; }
    const std::array<PaintedText, 4>& statValues() const { return m_values; }

protected:
    void layoutContent(QRect rect) override;

private:
    // The full texts of the sky labels, with short names for narrow tiles, and the times
    // alone as the last resort.
    struct SkyText {
        QString full, brief, time;
    };
    // Picks the longest wording and the largest size at which the four labels at the ends of
    // the sky fit their places; the width of the side labels' frames and their distance from
    // the sky's edges.
    struct CornerPlaces {
        qreal side, margin;
    };
    CornerPlaces fitCornerLabels(qreal contentWidth);
    void setTexts(const AlmanacSnapshot& snapshot);
    // The texts in the order the layer paints them.
    std::array<const PaintedText*, 13> texts() const;
    // Sets the statistics' fonts, largest first, until every value fits the width.
    void fitValues(qreal width);

    AlmanacSnapshot m_snapshot;
    std::array<SkyText, 5> m_skyTexts;
    QString m_moonText, m_moonCompact;
    AlmanacBackdropView* m_backdrop;
    AlmanacSkyView* m_sky;
    SkyTextLayer* m_layer;
    PaintedText m_firstLight, m_sunrise, m_noon, m_sunset, m_lastLight;
    std::array<PaintedText, 4> m_captions, m_values;
};

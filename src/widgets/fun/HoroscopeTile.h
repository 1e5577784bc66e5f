#pragma once

#include "look/TileView.h"
#include "model/HoroscopeTypes.h"

class FunTextView;

// A sign's day: its glyph, name, element and ruler, an excerpt of the horoscope under
// "COSMIC WEATHER", the moon and the planet of the weekday.
class HoroscopeTile final : public TileView {
    Q_OBJECT
public:
    explicit HoroscopeTile(const HoroscopeSnapshot& snapshot, QWidget* parent = nullptr);

    // The trimmed text when it has at most `limit` characters; else its first `limit`
    // characters up to their last full stop, or cut with "…" when they hold none.
    static QString excerpt(const QString& text, int limit);
    // The lit share in whole percent, halves away from zero; 0 for a value that is no number.
    static qint64 percent(double illumination);
    // "Fire", "Earth", "Air" or "Water".
    static QString element(ZodiacSign sign);
    static QString capitalised(ZodiacSign sign);

    // Shows the day's new reading and sky in place, repainting only the lines that changed;
    // false for another sign, which is a tile of its own.
    bool showSnapshot(const HoroscopeSnapshot& snapshot);

    FunTextView* glyphLabel() const { return m_glyph; }
    FunTextView* signLabel() const { return m_sign; }
    FunTextView* detailLabel() const { return m_detail; }
    FunTextView* readingLabel() const { return m_reading; }
    FunTextView* cosmicCaption() const { return m_cosmic; }
    FunTextView* moonLabel() const { return m_moon; }
    FunTextView* dayLabel() const { return m_day; }

protected:
    void layoutContent(QRect rect) override;

private:
    // What the reading, the moon and the day lines, the tooltip and the name say.
    void setValues(const HoroscopeSnapshot& snapshot);

    ZodiacSign m_zodiac;
    FunTextView* m_glyph;
    FunTextView* m_sign;
    FunTextView* m_detail;
    FunTextView* m_reading;
    FunTextView* m_cosmic;
    FunTextView* m_moon;
    FunTextView* m_day;
};

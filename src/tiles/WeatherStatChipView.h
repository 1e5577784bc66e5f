#pragma once

#include "look/TintColor.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

// A small rounded card with a tinted symbol, a value and an upper-case caption.
class WeatherStatChipView final : public QWidget {
    Q_OBJECT
public:
    WeatherStatChipView(const QString& symbol, TintColor tint, const QString& value,
                        const QString& caption, QWidget* parent = nullptr);

    QString symbolName() const { return m_symbol; }
    TintColor tint() const { return m_tint; }
    QString value() const { return m_value; }
    QString caption() const { return m_caption; }
    // A new value draws only the value's line again.
    void setValue(const QString& value);

    // Below this width the chip drops its symbol.
    static constexpr qreal compactWidth = 104;
    struct Layout {
        QRectF symbol, value, caption; // no symbol in a compact chip
    };
    static Layout arrange(const QSizeF& size);
    // The value font, made smaller (to 72 %) until the value fits the width.
    static QFont fittedValueFont(const QString& value, qreal width);
    // The width a chip needs to show its value at full size beside the symbol.
    qreal neededWidth() const;
    // Fixed sizes: the chips do not grow with the text offset.
    static QFont valueFont();
    static QFont captionFont();
    // Where the chip's ink goes, in its own coordinates: its card.
    QRectF drawnRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_symbol;
    TintColor m_tint;
    QString m_value;
    QString m_caption;
};
